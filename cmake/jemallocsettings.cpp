// jemalloc's settings, compiled into each program that links it (read from
// this symbol before the environment's MALLOC_CONF, which still overrides).
// Transparent huge pages: a publish builds and frees hundreds of thousands of
// small template values, and with 4 KiB pages a large part of its time went
// to page faults and TLB misses, in the program and in the render worker.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always";
}
