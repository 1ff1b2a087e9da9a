#pragma once

// The limits and guards the render worker takes, from its arguments, as the
// first thing it does: in the small program the worker is started as, and
// again in the worker. Plain C++ on the C library, so that the small program
// loads nothing else before it runs the worker under them. Easy to get
// wrong: a stack bound lays out the memory only of a program run after it
// was set.
class WorkerLimits
{
public:
    static const char stackOption[];
    static const char processorOption[];
    static const char parentOption[];

    // Ends the process when its parent is gone, and with it from now on;
    // keeps it and whatever it starts in its process group and keeps both
    // from opening sockets (setsid, setpgid, socket and socketpair fail, by a
    // seccomp filter, where the architecture is known); bounds the processor
    // time and the stack. True when the stack bound changed, so that the
    // caller runs a program anew. Arguments it does not find change nothing.
    static bool take(int argc, char *argv[]);
};
