#include "workerlimits.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The number after the option, or -1.
long long numberAfter(int argc, char *argv[], const char *option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) != 0)
            continue;
        char *end = nullptr;
        const long long number = std::strtoll(argv[i + 1], &end, 10);
        return end != argv[i + 1] && *end == '\0' && number >= 0 ? number : -1;
    }
    return -1;
}

// Within the hard limit the process was started under, which it cannot
// lift; false when the soft limit was already that.
bool lowerTo(int resource, rlim_t soft, rlim_t hard)
{
    rlimit limit {};
    if (getrlimit(resource, &limit) != 0)
        return false;
    if (limit.rlim_max != RLIM_INFINITY) {
        soft = soft < limit.rlim_max ? soft : limit.rlim_max;
        hard = hard < limit.rlim_max ? hard : limit.rlim_max;
    }
    if (limit.rlim_cur == soft)
        return false;
    const rlimit wanted {soft, hard};
    return setrlimit(resource, &wanted) == 0;
}

#if defined(__x86_64__)
const std::uint32_t nativeArchitecture = AUDIT_ARCH_X86_64;
// x32's calls, which the same architecture makes with this bit set.
const std::uint32_t otherCallsBit = 0x40000000;
#elif defined(__aarch64__)
const std::uint32_t nativeArchitecture = AUDIT_ARCH_AARCH64;
const std::uint32_t otherCallsBit = 0xffffffff;
#endif

// A call the filter refuses, and the error it fails with.
struct RefusedCall
{
    long number;
    int error;
};

// Neither the worker nor anything it starts leaves its process group, with
// which the program ends them all, nor opens a socket of any family, over
// which a local service outside the fence (a terminal multiplexer, the
// desktop's bus, an agent) would run commands for it: setsid, setpgid,
// socket and socketpair fail, as do calls of another architecture's
// numbering. Sockets handed over before stay usable. Nothing else changes.
void refuseWaysOut()
{
#if defined(__x86_64__) || defined(__aarch64__)
    const RefusedCall refusedCalls[] = {
        {SYS_setsid, EPERM},
        {SYS_setpgid, EPERM},
        {SYS_socket, EACCES},
        {SYS_socketpair, EACCES},
#ifdef SYS_socketcall
        {SYS_socketcall, EACCES},
#endif
    };
    const std::uint32_t refusedOtherCalls = SECCOMP_RET_ERRNO | EPERM;
    // The architecture's and the numbering's checks, two statements for each
    // refused call, and the allowing end.
    const unsigned short checks = 6;
    sock_filter filter[checks + 2 * (sizeof refusedCalls / sizeof refusedCalls[0]) + 1] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nativeArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, refusedOtherCalls),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, otherCallsBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, refusedOtherCalls),
    };
    unsigned short length = checks;
    for (const RefusedCall &call : refusedCalls) {
        filter[length++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(call.number), 0, 1);
        filter[length++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | std::uint32_t(call.error));
    }
    filter[length++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    const sock_fprog program {length, filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
#endif
}

} // namespace

const char WorkerLimits::stackOption[] = "--stack-bytes";
const char WorkerLimits::processorOption[] = "--processor-seconds";
const char WorkerLimits::parentOption[] = "--parent";

bool WorkerLimits::take(int argc, char *argv[])
{
    // A worker whose parent died has nobody to answer; one that died before
    // the signal was asked for is found by its parent's number.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const long long parent = numberAfter(argc, argv, parentOption);
    if (parent > 0 && ::getppid() != pid_t(parent))
        ::_exit(127);
    refuseWaysOut();
    const long long processorSeconds = numberAfter(argc, argv, processorOption);
    if (processorSeconds >= 0)
        lowerTo(RLIMIT_CPU, rlim_t(processorSeconds), rlim_t(processorSeconds) + 1);
    const long long stackBytes = numberAfter(argc, argv, stackOption);
    return stackBytes > 0 && lowerTo(RLIMIT_STACK, rlim_t(stackBytes), rlim_t(stackBytes));
}
