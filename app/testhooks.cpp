// Built only with VELTRANE_TEST_HOOKS, never into a shipped program: lets
// the end-to-end test, the pictures and the monkey steer the real program
// through its environment.
//   VELTRANE_WIDGET_REPORT=<file>      keep a report of widget positions there
//   VELTRANE_COLOR_SCHEME=light|dark   the theme's override of the desktop's scheme
//   VELTRANE_COLOR_SCHEME_FILE=<file>  a file holding light or dark, read again while
//                                      the program runs: writing it switches live
//   VELTRANE_RENDER_TIME_MS=<ms>       a render worker's deadline, in place of 5 minutes
//   VELTRANE_RENDER_MEMORY_MB=<MiB>    a render worker's memory, in place of the one
//                                      that follows the data
//   VELTRANE_RENDER_PROGRAM=<file>     a program started in place of the render worker
//   VELTRANE_PEAK_MEMORY_FILE=<file>   written as the program ends: its own peak resident
//                                      memory and the largest of its render workers', in KiB

#include "colorschemesource.h"
#include "publisher.h"
#include "renderworker.h"
#include "widgetgeometryreport.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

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

// Read at once, so that the command line, which runs no event loop, has them.
void applyRenderHooks()
{
    Publisher::RenderBudget budget;
    bool given = false;
    const qint64 time = qEnvironmentVariableIntValue("VELTRANE_RENDER_TIME_MS", &given);
    if (given)
        budget.time = std::chrono::milliseconds(time);
    const qint64 memory = qEnvironmentVariableIntValue("VELTRANE_RENDER_MEMORY_MB", &given);
    if (given)
        budget.memoryBytes = quint64(memory) * 1024 * 1024;
    Publisher::setRenderBudget(budget);
    const QString program = qEnvironmentVariable("VELTRANE_RENDER_PROGRAM");
    if (!program.isEmpty())
        RenderWorker::setProgram(program);
}

// The render workers are the program's only children, all waited for by
// the time the application ends.
void writePeakMemory()
{
    rusage self {};
    rusage children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    QFile file(qEnvironmentVariable("VELTRANE_PEAK_MEMORY_FILE"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::number(qint64(self.ru_maxrss)) + ' '
                   + QByteArray::number(qint64(children.ru_maxrss)) + '\n');
}

void startTestHooks()
{
    applyRenderHooks();
    if (qEnvironmentVariableIsSet("VELTRANE_PEAK_MEMORY_FILE"))
        qAddPostRoutine(writePeakMemory);
    // Posted, so that it runs once the application object is whole; the
    // command line builds no widgets and runs no event loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                return;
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
