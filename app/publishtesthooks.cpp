// Built only with VELTRANE_TEST_HOOKS, never into a shipped program: lets
// the tests steer the publishes of the real programs, the command line's and
// the window's, through their environment.
//   VELTRANE_RENDER_TIME_MS=<ms>       a render worker's deadline, in place of 5 minutes
//   VELTRANE_RENDER_MEMORY_MB=<MiB>    a render worker's memory, in place of the one
//                                      that follows the data
//   VELTRANE_RENDER_PROGRAM=<file>     a program started in place of the render worker
//   VELTRANE_PEAK_MEMORY_FILE=<file>   written as the program ends: its own peak resident
//                                      memory and the largest of its render workers', in KiB

#include "publisher.h"
#include "renderhost.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/resource.h>

namespace {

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
        RenderHost::setProgram(program);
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

void startPublishTestHooks()
{
    applyRenderHooks();
    if (qEnvironmentVariableIsSet("VELTRANE_PEAK_MEMORY_FILE"))
        qAddPostRoutine(writePeakMemory);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startPublishTestHooks)
