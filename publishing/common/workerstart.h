#pragma once

#include <QStringList>

// The render worker sets its own limits and parent-death signal as the
// first thing it does, from the arguments the program starts it with: the
// program starts it with posix_spawn, which runs nothing of the program's
// in between.
class WorkerStart
{
public:
    // The arguments that hand the worker its stack, its processor time and
    // this process as its parent.
    static QStringList arguments(quint64 stackBytes, qint64 processorSeconds);
    // In the worker, before anything else: ends the process when its parent
    // is gone, and with it from now on; keeps it and whatever it starts in
    // its process group and keeps both from opening sockets (setsid,
    // setpgid, socket and socketpair fail, by a seccomp filter, where the
    // architecture is known); bounds the processor time; bounds
    // the stack, running the program again where the bound changed, as the
    // system lays out a program's memory by the stack bound it starts
    // under. Arguments it does not find change nothing.
    static void takeLimits(int argc, char *argv[]);
};
