// Built only with VELTRANE_TEST_HOOKS, never into a shipped program: lets
// the end-to-end test, the pictures and the monkey steer the real program
// through its environment.
//   VELTRANE_WIDGET_REPORT=<file>      keep a report of widget positions there
//   VELTRANE_COLOR_SCHEME=light|dark   the theme's override of the desktop's scheme

#include "colorschemesource.h"
#include "widgetgeometryreport.h"

#include <QApplication>

namespace {

void applyColorScheme()
{
    const QByteArray scheme = qgetenv("VELTRANE_COLOR_SCHEME");
    if (scheme == "dark")
        ColorSchemeSource::instance()->setOverride(ColorSchemeSource::Scheme::Dark);
    else if (scheme == "light")
        ColorSchemeSource::instance()->setOverride(ColorSchemeSource::Scheme::Light);
}

void startTestHooks()
{
    // Posted, so that it runs once the application object is whole; the
    // command line builds no widgets and runs no event loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                return;
            applyColorScheme();
            const QString report = qEnvironmentVariable(WidgetGeometryReport::variableName());
            if (!report.isEmpty())
                new WidgetGeometryReport(report, QCoreApplication::instance());
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startTestHooks)
