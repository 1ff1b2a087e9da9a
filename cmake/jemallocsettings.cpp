// jemalloc's settings, compiled into each program that links it (read from
// this symbol before the environment's MALLOC_CONF, which still overrides).
// Transparent huge pages: a publish builds and frees hundreds of thousands of
// small template values, and with 4 KiB pages a large part of its time went
// to page faults and TLB misses, in the program and in the render worker.
// Eight arenas, all made as the program starts (below): each holds two
// mebibytes of its own from then on, and more arenas than that made a
// publish no faster.

#include <cstddef>

extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always,narenas:8";

int mallctl(const char *name, void *oldValue, size_t *oldSize, void *newValue, size_t newSize);
}

namespace {

// jemalloc makes a thread's arena when the thread first allocates, and when
// the address space is out by then it goes on with the arena it could not
// make and crashes the thread, where a failed allocation was due. So every
// arena a thread may be given is made as the program starts: moving this
// thread to each makes it.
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
