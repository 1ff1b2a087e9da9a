/*
 * Replaces the program's unaligned operator new and delete with malloc and free, so that
 * allocate() can decide about every such request. A FailingAllocation arms thread-local state in
 * its constructor and disarms it in its destructor; between the two, allocate() throws on that
 * thread once the allowances are spent.
 */
#include "failingallocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool failing = false;
thread_local int refusals = 0;
thread_local int allowances = 0;

void *allocate(std::size_t size)
{
    // With two allowances, the first two requests take them down to 0 and the third is refused and
    // counted.
    if (failing && allowances > 0) {
        --allowances;
    } else if (failing) {
        ++refusals;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for memory running out, so an empty request asks
    // for one byte.
    if (void *memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

// The replaceable allocation functions, for the whole test program; the
// aligned forms stay the library's, which pairs them with its own frees.
void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}

FailingAllocation::FailingAllocation(int allowed)
{
    refusals = 0;
    allowances = allowed;
    failing = true;
}

FailingAllocation::~FailingAllocation()
{
    // The count of refusals stays, so refused() still answers after the object is gone.
    failing = false;
}

int FailingAllocation::refused()
{
    return refusals;
}
