#pragma once

#include <cstddef>

// Address space held back so that running out of memory can still be told:
// the box that says so needs some, and by then the program's own attempts
// have taken the rest. The reserve costs no memory, only address space,
// which is what a bound of it (`ulimit -v`) counts; released, it is room
// for the allocations that follow.
class MemoryReserve
{
public:
    static constexpr size_t bytes = 32 * 1024 * 1024;

    // Takes the reserve where it is not held; without the room for it the
    // program goes on without.
    static void hold() noexcept;
    // Gives the reserve back, for what tells of the shortage.
    static void release() noexcept;
    static bool isHeld() noexcept;
};
