#pragma once

#include "gonlineservices.h"

#include <QSharedPointer>

class AutoUpdater;

// The real online services of the framework application: the update
// checker, the usage statistics and the crash-report flow. The program
// installs them before it makes its application object.
class OnlineApplicationServices : public GOnlineServices
{
public:
    static void install();
    // The installed services, or null when others (or none) are installed.
    static OnlineApplicationServices *installed();

    void reportPendingCrashLogs() override;
    void createUpdateChecker() override;
    void checkForUpdatesInBackground() override;
    void trackSessionStart() override;
    void startSending() override;
    // The update flow closes the document windows without quitting yet and
    // hears of a refusal.
    void installWindowCloser() override;

    // Null before the application made it.
    QSharedPointer<AutoUpdater> updateChecker() const { return m_updateChecker; }

private:
    QSharedPointer<AutoUpdater> m_updateChecker;
};
