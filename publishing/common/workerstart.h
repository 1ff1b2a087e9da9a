#pragma once

#include <QStringList>

// The render worker sets its own limits and parent-death signal as the
// first thing it does, from the arguments the program starts it with: the
// program starts it with posix_spawn, which runs nothing of the program's
// in between. It starts as a small program that takes them and then runs
// the worker under them (workerstartmain.cpp).
class WorkerStart
{
public:
    // The arguments that hand the worker its stack, its processor time and
    // this process as its parent.
    static QStringList arguments(quint64 stackBytes, qint64 processorSeconds);
    // In the worker, before anything else: takes its limits and guards
    // (WorkerLimits), and where that changed the stack bound (a worker run
    // without the program that starts it) runs the program again, as the
    // system lays out a program's memory by the stack bound it starts under.
    static void takeLimits(int argc, char *argv[]);
};
