// The program the render worker is started as (veltrane-render): takes the
// worker's limits and guards from its arguments (WorkerLimits) and runs the
// render worker beside it with the same arguments, so that the worker's
// memory is laid out by its stack bound. It is linked whole, but where the
// sanitizers need the C library shared, and loads nothing: the worker's own
// libraries are loaded once, under the bounds, while the program still reads
// the project.

#include "workerlimits.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const int cannotRun = 127;

} // namespace

int main(int argc, char *argv[])
{
    WorkerLimits::take(argc, argv);
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    const char workerName[] = "/" VELTRANE_RENDER_WORKER_MAIN;
    program[length > 0 ? length : 0] = '\0';
    char *folderEnd = std::strrchr(program, '/');
    if (!folderEnd || (folderEnd - program) + sizeof workerName > sizeof program) {
        std::fputs("veltrane-render: cannot find the render worker beside it\n", stderr);
        return cannotRun;
    }
    std::memcpy(folderEnd, workerName, sizeof workerName);
    ::execv(program, argv);
    std::fprintf(stderr, "veltrane-render: cannot run %s: %s\n", program, std::strerror(errno));
    return cannotRun;
}
