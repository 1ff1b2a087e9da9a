// jemalloc's settings, compiled into each program that links it (read from
// this symbol before the environment's MALLOC_CONF, which still overrides).
// Transparent huge pages: a publish builds and frees hundreds of thousands of
// small template values, and with 4 KiB pages a large part of its time went
// to page faults and TLB misses, in the program and in the render worker.
// One arena: with huge pages, each arena's first use of a page clears 2 MiB,
// and with an arena for each of a publish's many threads that clearing took
// more time than the threads' own allocations, and a third of the peak
// memory; each thread's cache still serves its small allocations unlocked.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always,narenas:1";
}
