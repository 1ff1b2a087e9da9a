/*
 * Turns the limits into option and number pairs that WorkerLimits::take reads back.
 */
#include "workerstart.h"

#include "workerlimits.h"

#include <unistd.h>

QStringList WorkerStart::arguments(quint64 stackBytes, qint64 processorSeconds)
{
    return {QLatin1String(WorkerLimits::stackOption),     QString::number(stackBytes),
            QLatin1String(WorkerLimits::processorOption), QString::number(processorSeconds),
            QLatin1String(WorkerLimits::parentOption),    QString::number(::getpid())};
}

void WorkerStart::takeLimits(int argc, char *argv[])
{
    // The second run finds the soft stack limit already set, so take returns false and nothing
    // loops.
    if (WorkerLimits::take(argc, argv))
        ::execv("/proc/self/exe", argv);
}
