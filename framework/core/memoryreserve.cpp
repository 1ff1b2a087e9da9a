/*
 * Keeps the address of one mapped block in an atomic pointer, null while nothing is held, so that
 * threads may call these functions concurrently.
 */
#include "memoryreserve.h"

#include <atomic>
#include <sys/mman.h>

namespace {

std::atomic<void *> reserve {nullptr};

} // namespace

void MemoryReserve::hold() noexcept
{
    if (reserve.load())
        return;
    // Never touched, so never backed by memory.
    void *taken
        = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (taken == MAP_FAILED)
        return;
    void *none = nullptr;
    // Another thread may have stored its block since the check above; then this one is surplus and
    // is unmapped.
    if (!reserve.compare_exchange_strong(none, taken))
        ::munmap(taken, bytes);
}

void MemoryReserve::release() noexcept
{
    // The exchange hands the block to one caller alone, so it is unmapped once.
    if (void *held = reserve.exchange(nullptr))
        ::munmap(held, bytes);
}

bool MemoryReserve::isHeld() noexcept
{
    return reserve.load() != nullptr;
}
