#pragma once

#include <ctime>

// The processor time of the calling thread, in milliseconds: what a
// benchmark charges to the window's thread, however busy the machine.
inline double threadMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
