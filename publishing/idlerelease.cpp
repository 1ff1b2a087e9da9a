#include "idlerelease.h"

#include <QThreadPool>

#include <sys/resource.h>
#include <unistd.h>

namespace {

Q_GLOBAL_STATIC(QThreadPool, releasePool)

// Each pool thread lowers its own priority once; the pool's threads do
// nothing else, so it never has to be raised again (which the system
// refuses an unprivileged process).
void lowerThreadPriority()
{
    thread_local bool lowered = false;
    if (!lowered)
        lowered = setpriority(PRIO_PROCESS, id_t(gettid()), IdleRelease::niceness) == 0;
}

} // namespace

void IdleRelease::start(std::function<void()> release)
{
    releasePool()->start([release = std::move(release)] {
        lowerThreadPriority();
        release();
    });
}

int IdleRelease::threads()
{
    return releasePool()->maxThreadCount();
}
