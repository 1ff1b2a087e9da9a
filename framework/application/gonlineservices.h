#pragma once

// What the framework application asks of the online services: the update
// checker, the usage statistics and the crash-report flow. Those live in a
// library above this one, which installs its implementation with
// GApplication::setOnlineServices before the application object is made.
class GOnlineServices
{
public:
    virtual ~GOnlineServices();

    // Shows the crash-report form when crash logs are waiting.
    virtual void reportPendingCrashLogs() = 0;
    // Makes the update checker; no network traffic yet.
    virtual void createUpdateChecker() = 0;
    virtual void checkForUpdatesInBackground() = 0;
    virtual void trackSessionStart() = 0;
    virtual void startSending() = 0;
    // Closing the windows without quitting yet is then the application's.
    virtual void installWindowCloser() = 0;
};
