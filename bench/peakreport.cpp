// Preloaded (LD_PRELOAD) into the programs bench_publish runs: as each
// process ends, it appends "<pid> <parent pid> <peak KiB>" to the file that
// VELTRANE_BENCH_PEAK_FILE names, so that the program's and its render
// worker's peaks come apart without anything in the program itself. The
// peak is the process image's own (VmHWM): the maximum resident set of
// getrusage would carry the starting process's peak across the exec.
//
// Both files are opened on loading, as the render worker fences itself in
// before it ends. The program and the worker end through _exit, past every
// destructor, so _exit is taken over too. Only system calls: this runs
// before the sanitizers' runtime is set up and inside a signal handler.

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int reportFile = -1;
int statusFile = -1;
std::atomic_bool reported {false};

// The digits after "VmHWM:" in the process's status; -1 when it cannot be read.
long peakKiB()
{
    char status[4096];
    if (syscall(SYS_lseek, statusFile, 0, SEEK_SET) != 0)
        return -1;
    long size = 0;
    for (long read = 1; read > 0 && size < long(sizeof status) - 1; size += read) {
        read = syscall(SYS_read, statusFile, status + size, sizeof status - 1 - size);
        if (read < 0)
            return -1;
    }
    status[size] = '\0';
    const char key[] = "\nVmHWM:";
    for (const char *at = status; *at != '\0'; ++at) {
        int matched = 0;
        while (key[matched] != '\0' && at[matched] == key[matched])
            ++matched;
        if (key[matched] != '\0')
            continue;
        at += matched;
        while (*at == ' ' || *at == '\t')
            ++at;
        long kib = 0;
        for (; *at >= '0' && *at <= '9'; ++at)
            kib = kib * 10 + (*at - '0');
        return kib;
    }
    return -1;
}

char *appendNumber(char *end, long number)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0)
        *end++ = digits[--count];
    return end;
}

// One line in one write, so that the lines of processes ending at once stay whole.
void report()
{
    if (reportFile < 0 || reported.exchange(true))
        return;
    const long kib = peakKiB();
    if (kib < 0)
        return;
    char line[80];
    char *end = appendNumber(line, syscall(SYS_getpid));
    *end++ = ' ';
    end = appendNumber(end, syscall(SYS_getppid));
    *end++ = ' ';
    end = appendNumber(end, kib);
    *end++ = '\n';
    syscall(SYS_write, reportFile, line, end - line);
}

__attribute__((constructor)) void openFiles()
{
    const char *path = std::getenv("VELTRANE_BENCH_PEAK_FILE");
    if (path == nullptr)
        return;
    statusFile = int(syscall(SYS_openat, AT_FDCWD, "/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (statusFile >= 0)
        reportFile = int(syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_APPEND | O_CLOEXEC));
}

__attribute__((destructor)) void reportAtExit()
{
    report();
}

[[noreturn]] void endProcess(int status)
{
    report();
    syscall(SYS_exit_group, status);
    __builtin_unreachable();
}

} // namespace

extern "C" void _exit(int status)
{
    endProcess(status);
}

extern "C" void _Exit(int status)
{
    endProcess(status);
}
