#include "threadrefusal.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace {

// Below 0: no refusal.
std::atomic<int> startsLeft {-1};
std::atomic<int> refusals {0};
std::atomic<int> starts {0};

bool refuseStart()
{
    int left = startsLeft.load();
    while (left >= 0) {
        if (left == 0) {
            ++refusals;
            return true;
        }
        if (startsLeft.compare_exchange_weak(left, left - 1)) {
            ++starts;
            return false;
        }
    }
    return false;
}

} // namespace

// Takes the place of the C library's for the whole process, the sanitizer's
// included, which it calls for every thread it lets start.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes,
                              void *(*start)(void *), void *argument) noexcept
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (refuseStart())
        return EAGAIN;
    return next(thread, attributes, start, argument);
}

ThreadRefusal::ThreadRefusal(int startsAllowed)
{
    refusals = 0;
    starts = 0;
    startsLeft = startsAllowed;
}

ThreadRefusal::~ThreadRefusal()
{
    startsLeft = -1;
}

int ThreadRefusal::refused()
{
    return refusals;
}

int ThreadRefusal::started()
{
    return starts;
}
