// Read by jemalloc, which the program is linked with where it was found at
// configuration time (see CMakeLists.txt).
//
// The heap is backed by transparent huge pages. A publish builds tens of
// megabytes of small template values (a map for every point, a list node
// for every corner) on several threads at once, and with 4 KiB pages the
// first touch of each page, tens of microseconds on a virtual machine, took
// more of the publish than building the values did.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:auto";
}
