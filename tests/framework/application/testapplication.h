#pragma once

#include "gapplication.h"
#include "gonlineservices.h"

#include <QStringList>
#include <cstdio>
#include <memory>

// Records what the application asks of the online services; the crash-report
// flow also prints, so that a child process shows it ran.
class RecordingOnlineServices : public GOnlineServices
{
public:
    void reportPendingCrashLogs() override
    {
        calls << QStringLiteral("crash-report");
        std::fputs("crash-report\n", stdout);
        std::fflush(stdout);
    }
    void createUpdateChecker() override { calls << QStringLiteral("update-checker"); }
    void checkForUpdatesInBackground() override { calls << QStringLiteral("update-check"); }
    void trackSessionStart() override { calls << QStringLiteral("session-start"); }
    void startSending() override { calls << QStringLiteral("usage-release"); }
    void installWindowCloser() override { calls << QStringLiteral("window-closer"); }

    static inline QStringList calls;
};

// The framework application under test, with no-op dialogs.
class TestApplication : public GApplication
{
    Q_OBJECT

public:
    TestApplication(int &argc, char **argv)
        : GApplication(argc, argv, "Veltrane", "Veltrane Test", QStringLiteral("VT"), false)
    {
    }

    using GApplication::launchAsync;
    using GApplication::launchAsyncNetworkTasks;
    using GApplication::updateWindowMenu;

    void showFeedbackDialog() override { }

protected:
    void showPreferences() override { }
    void updateCheck() override { }
};

// A test of whole windows: the framework application, with the online
// services recorded, in an isolated environment (testmain.h).
#define VELTRANE_TEST_APPLICATION_MAIN(TestObject)                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        isolateTestEnvironment();                                                                  \
        GApplication::setOnlineServices(std::make_unique<RecordingOnlineServices>());              \
        int appArgc = 1;                                                                           \
        TestApplication application(appArgc, argv);                                                \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
