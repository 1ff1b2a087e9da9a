// Built only with VELTRANE_TEST_HOOKS, never into a shipped program: lets
// the end-to-end test, the pictures and the monkey steer the real window
// through its environment (the publish's own hooks are in
// publishtesthooks.cpp).
//   VELTRANE_WIDGET_REPORT=<file>      keep a report of widget positions there
//   VELTRANE_COLOR_SCHEME=light|dark   the theme's override of the desktop's scheme
//   VELTRANE_COLOR_SCHEME_FILE=<file>  a file holding light or dark, read again while
//                                      the program runs: writing it switches live
//   VELTRANE_THREAD_WAIT_MS=<ms>       how long the start waits for refused threads,
//                                      in place of 30 seconds

#include "colorschemesource.h"
#include "gapplication.h"
#include "widgetgeometryreport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

// Often enough for a script waiting on the switch, rare enough to cost nothing.
constexpr int schemeFileIntervalMs = 100;

void applyColorScheme(const QByteArray &scheme)
{
    if (scheme == "dark")
        ColorSchemeSource::instance()->setOverride(ColorSchemeSource::Scheme::Dark);
    else if (scheme == "light")
        ColorSchemeSource::instance()->setOverride(ColorSchemeSource::Scheme::Light);
}

// Polled rather than watched: a file replaced by a rename loses its watch.
void followColorSchemeFile(const QString &path)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(schemeFileIntervalMs);
    QObject::connect(timer, &QTimer::timeout, timer, [path] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            applyColorScheme(file.readAll().trimmed());
    });
    timer->start();
}

void startTestHooks()
{
    // At once: the application's constructor waits for the threads.
    bool given = false;
    const int threadWait = qEnvironmentVariableIntValue("VELTRANE_THREAD_WAIT_MS", &given);
    if (given)
        GApplication::setThreadWait(std::chrono::milliseconds(threadWait));
    // Posted, so that it runs once the application object is whole.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            applyColorScheme(qgetenv("VELTRANE_COLOR_SCHEME"));
            const QString schemeFile = qEnvironmentVariable("VELTRANE_COLOR_SCHEME_FILE");
            if (!schemeFile.isEmpty())
                followColorSchemeFile(schemeFile);
            const QString report = qEnvironmentVariable(WidgetGeometryReport::variableName());
            if (!report.isEmpty())
                new WidgetGeometryReport(report, QCoreApplication::instance());
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startTestHooks)
