#pragma once

// What each of the product's programs sets before its application object,
// the command line's as the window's.
class ProcessStart
{
public:
    // SIGXFSZ ignored, so that a bound on file size fails the write with
    // EFBIG, which every save reports like a full disk, instead of ending
    // the program with the unsaved work; the log at its start-up level and
    // width, taking Qt's messages.
    static void prepare();
    // Every level logged when the arguments ask for --tracing.
    static void applyTracing(int argc, char *argv[]);
};
