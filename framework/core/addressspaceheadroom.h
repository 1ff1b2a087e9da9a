#pragma once

#include <cstddef>

// The room below a bound of the address space (`ulimit -v`) that the work of
// a publish on threads of its own, and the reading of a project, leave to the
// window. Such work stops, as if the memory had run out, once less than this
// is left, so that the shortage it makes meets that work and not the window's
// own allocations (a paint, a model's rows, the box that tells of the
// failure): Qt's painting and models do not survive a failed allocation, and
// painting may keep a lock it held.
class AddressSpaceHeadroom
{
public:
    static constexpr size_t bytes = 64 * 1024 * 1024;
    // How many calls of check() on a thread go by between two looks.
    static constexpr unsigned callsPerLook = 16;

    // Throws std::bad_alloc when less than bytes is left below the bound.
    // Cheap enough to be called for every item of a long work: it looks at
    // the address space once in callsPerLook calls of each thread, the first
    // among them.
    static void check();
    // Looks now; allocates nothing.
    static bool isShort() noexcept;
};
