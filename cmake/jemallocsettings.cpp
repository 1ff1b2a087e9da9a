// jemalloc's settings, compiled into each program that links it (read from
// this symbol before the environment's MALLOC_CONF, which still overrides).
// Transparent huge pages: a publish builds and frees hundreds of thousands of
// small template values, and with 4 KiB pages a large part of its time went
// to page faults and TLB misses, in the program and in the render worker.
// One arena: with huge pages, each arena's first use of a page clears 2 MiB,
// and with an arena for each of a publish's many threads that clearing took
// more time than the threads' own allocations, and a third of the peak
// memory; each thread's cache still serves its small allocations unlocked.

#include <cstddef>

extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always,narenas:1";

int mallctl(const char *name, void *oldValue, size_t *oldSize, void *newValue, size_t newSize);
}

namespace {

// jemalloc makes a thread's arena when the thread first allocates, and when
// the address space is out by then it goes on with the arena it could not
// make and crashes the thread, where a failed allocation was due. So every
// arena a thread may be given (more than one where MALLOC_CONF asks for
// more) is made as the program starts: moving this thread to each makes it.
struct ArenasMadeAhead
{
    ArenasMadeAhead()
    {
        unsigned count = 0;
        size_t size = sizeof count;
        if (mallctl("opt.narenas", &count, &size, nullptr, 0) != 0)
            return;
        unsigned own = 0;
        size = sizeof own;
        if (mallctl("thread.arena", &own, &size, nullptr, 0) != 0)
            return;
        for (unsigned arena = 0; arena < count; ++arena)
            mallctl("thread.arena", nullptr, nullptr, &arena, sizeof arena);
        mallctl("thread.arena", nullptr, nullptr, &own, sizeof own);
    }
};

const ArenasMadeAhead arenasMadeAhead;

} // namespace
