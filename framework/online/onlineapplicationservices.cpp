/*
 * Connects the application's hooks for online services to the updater, the usage statistics, the
 * crash reports and the shutdown sequence. A background update check does nothing until
 * createUpdateChecker has run, and startSending does nothing without a Metrics instance.
 */
#include "onlineapplicationservices.h"

#include "applicationshutdown.h"
#include "autoupdater.h"
#include "gapplication.h"
#include "metrics.h"
#include "reportpendingcrashlogs.h"

void OnlineApplicationServices::install()
{
    GApplication::setOnlineServices(std::make_unique<OnlineApplicationServices>());
}

OnlineApplicationServices *OnlineApplicationServices::installed()
{
    return dynamic_cast<OnlineApplicationServices *>(GApplication::onlineServices());
}

void OnlineApplicationServices::reportPendingCrashLogs()
{
    ::reportPendingCrashLogs();
}

void OnlineApplicationServices::createUpdateChecker()
{
    m_updateChecker.reset(new AutoUpdater);
}

void OnlineApplicationServices::checkForUpdatesInBackground()
{
    if (m_updateChecker)
        m_updateChecker->checkForUpdatesInBackground();
}

void OnlineApplicationServices::trackSessionStart()
{
    Metrics::trackSessionStart();
}

void OnlineApplicationServices::startSending()
{
    if (Metrics *metrics = Metrics::instance())
        metrics->startSending();
}

void OnlineApplicationServices::installWindowCloser()
{
    // When the application object is null or of another class there are no document windows to
    // ask, so the closer answers true and the shutdown is not held up.
    ApplicationShutdown::setWindowCloser([] {
        auto *application = qobject_cast<GApplication *>(QCoreApplication::instance());
        return !application || application->closeAllDocumentWindows();
    });
}
