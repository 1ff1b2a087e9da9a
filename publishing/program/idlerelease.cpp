#include "idlerelease.h"

#include "taskthreads.h"

#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Each thread lowers its own priority once, as it starts; the threads do
// nothing else, so it never has to be raised again (which the system
// refuses an unprivileged process).
void lowerThreadPriority()
{
    setpriority(PRIO_PROCESS, id_t(gettid()), IdleRelease::niceness);
}

TaskThreads &releaseThreads()
{
    static TaskThreads threads(QThread::idealThreadCount(), 0, &lowerThreadPriority);
    return threads;
}

} // namespace

void IdleRelease::start(std::function<void()> release) noexcept
{
    bool started = false;
    try {
        // The threads are made on the first call, which may fail.
        started = releaseThreads().tryStart(release);
    } catch (...) {
    }
    if (!started)
        release();
}

int IdleRelease::threads()
{
    return releaseThreads().maximumThreads();
}
