#include "workerstart.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char stackOption[] = "--stack-bytes";
const char processorOption[] = "--processor-seconds";
const char parentOption[] = "--parent";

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

} // namespace

QStringList WorkerStart::arguments(quint64 stackBytes, qint64 processorSeconds)
{
    return {QLatin1String(stackOption),     QString::number(stackBytes),
            QLatin1String(processorOption), QString::number(processorSeconds),
            QLatin1String(parentOption),    QString::number(::getpid())};
}

void WorkerStart::takeLimits(int argc, char *argv[])
{
    // A worker whose parent died has nobody to answer; one that died before
    // the signal was asked for is found by its parent's number.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const long long parent = numberAfter(argc, argv, parentOption);
    if (parent > 0 && ::getppid() != pid_t(parent))
        ::_exit(127);
    const long long processorSeconds = numberAfter(argc, argv, processorOption);
    if (processorSeconds >= 0)
        lowerTo(RLIMIT_CPU, rlim_t(processorSeconds), rlim_t(processorSeconds) + 1);
    const long long stackBytes = numberAfter(argc, argv, stackOption);
    if (stackBytes > 0 && lowerTo(RLIMIT_STACK, rlim_t(stackBytes), rlim_t(stackBytes)))
        ::execv("/proc/self/exe", argv);
}
