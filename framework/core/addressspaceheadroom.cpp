/*
 * Compares the process's address space with its RLIMIT_AS bound. When there is no bound or the
 * figure cannot be read, it reports no shortage.
 */
#include "addressspaceheadroom.h"

#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The address space in use, in bytes; 0 when it cannot be read.
size_t addressSpaceInUse() noexcept
{
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[64];
    const ssize_t size = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (size <= 0)
        return 0;
    text[size] = '\0';
    // The first field counts pages, and strtoull stops at the space after it: 1000 pages of 4096
    // bytes give 4096000.
    return size_t(std::strtoull(text, nullptr, 10)) * size_t(::sysconf(_SC_PAGESIZE));
}

} // namespace

void AddressSpaceHeadroom::check()
{
    thread_local unsigned calls = 0;
    // The old count is tested, so calls 1, 17 and 33 look.
    if (calls++ % callsPerLook != 0)
        return;
    if (isShort())
        throw std::bad_alloc();
}

bool AddressSpaceHeadroom::isShort() noexcept
{
    rlimit bound {};
    if (::getrlimit(RLIMIT_AS, &bound) != 0 || bound.rlim_cur == RLIM_INFINITY)
        return false;
    const size_t inUse = addressSpaceInUse();
    return inUse != 0 && inUse + bytes > bound.rlim_cur;
}
