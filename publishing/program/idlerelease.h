#pragma once

#include <functional>

// Frees what a publish no longer needs on threads of its own at the lowest
// priority the system gives a thread that must still make progress (nice
// 19): freeing a large document's data takes a while, which must not take a
// processor from the render worker or the window, yet must end while the
// machine is busy. The calling thread never waits for it, unless no such
// thread can be had (the system refuses one, or the memory is out): then it
// frees the data itself.
class IdleRelease
{
public:
    // Never throws, so that it may run while a failure unwinds.
    static void start(std::function<void()> release) noexcept;
    // The number of frees that may run at once.
    static int threads();
    // The niceness the frees run at.
    static constexpr int niceness = 19;
};
