#include "systembounds.h"

#include "error.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 unbounded = std::numeric_limits<qint64>::max();

struct Gate
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t opened = PTHREAD_COND_INITIALIZER;
    bool open = false;
};

void *waitAtGate(void *argument)
{
    auto *gate = static_cast<Gate *>(argument);
    pthread_mutex_lock(&gate->mutex);
    while (!gate->open)
        pthread_cond_wait(&gate->opened, &gate->mutex);
    pthread_mutex_unlock(&gate->mutex);
    return nullptr;
}

// The current bound of the resource; unbounded where there is none.
qint64 currentBound(int resource) noexcept
{
    rlimit bound {};
    if (::getrlimit(resource, &bound) != 0 || bound.rlim_cur == RLIM_INFINITY
        || bound.rlim_cur > rlim_t(unbounded))
        return unbounded;
    return qint64(bound.rlim_cur);
}

// The descriptors open; -1 when they cannot be listed for want of one, -2
// when not for another reason.
qint64 openDescriptors() noexcept
{
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return errno == EMFILE || errno == ENFILE ? -1 : -2;
    // The folder's own descriptor is among those listed, and is closed again.
    qint64 open = -1;
    while (const dirent *entry = readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++open;
    }
    closedir(folder);
    return open;
}

// The file of the address space kept open, or -1 (keepAddressSpaceReadable).
std::atomic<int> keptAddressSpaceFile {-1};

// The address space in use, in bytes; 0 when it cannot be read.
qint64 addressSpaceInUse() noexcept
{
    const int kept = keptAddressSpaceFile.load();
    const int file = kept >= 0 ? kept : ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[64];
    // Read from the start, the kernel tells the numbers of the moment.
    const ssize_t size = ::pread(file, text, sizeof text - 1, 0);
    if (file != kept)
        ::close(file);
    if (size <= 0)
        return 0;
    text[size] = '\0';
    return qint64(std::strtoull(text, nullptr, 10)) * qint64(::sysconf(_SC_PAGESIZE));
}

} // namespace

bool SystemBounds::hasRoom(Bound bound, qint64 wanted) noexcept
{
    if (bound == Bound::Threads)
        return wanted + margin(bound) <= maximumThreads
            && canStartThreads(int(wanted + margin(bound)));
    return free(bound) >= wanted + margin(bound);
}

qint64 SystemBounds::free(Bound bound) noexcept
{
    switch (bound) {
    case Bound::Descriptors: {
        const qint64 limit = currentBound(RLIMIT_NOFILE);
        if (limit == unbounded)
            return unbounded;
        const qint64 open = openDescriptors();
        if (open < 0)
            return open == -1 ? 0 : unbounded;
        return qMax(qint64(0), limit - open);
    }
    case Bound::AddressSpace: {
        // Without a bound nothing is read: the pools and the readers look
        // here often.
        const qint64 limit = currentBound(RLIMIT_AS);
        if (limit == unbounded)
            return unbounded;
        const qint64 inUse = addressSpaceInUse();
        if (inUse == 0)
            return unbounded;
        return qMax(qint64(0), limit - inUse);
    }
    case Bound::Threads:
        break;
    }
    return unbounded;
}

QString SystemBounds::publishDescriptorsRefusal(const QString &action)
{
    const qint64 available = free(Bound::Descriptors);
    if (available >= publishDescriptors + margin(Bound::Descriptors))
        return QString();
    return QCoreApplication::translate("SystemBounds",
                                       "%1: %2 (%3 more files may be opened; a publish "
                                       "needs %4 and leaves %5 to the window)")
        .arg(action, QString::fromLocal8Bit(std::strerror(EMFILE)))
        .arg(available)
        .arg(publishDescriptors)
        .arg(margin(Bound::Descriptors));
}

void SystemBounds::checkPublishDescriptors(const QString &action)
{
    const QString refusal = publishDescriptorsRefusal(action);
    if (!refusal.isEmpty())
        throw Error(refusal, QString(), -1);
}

void SystemBounds::checkAddressSpace()
{
    thread_local unsigned calls = 0;
    if (calls++ % callsPerLook != 0)
        return;
    if (!hasRoom(Bound::AddressSpace))
        throw std::bad_alloc();
}

void SystemBounds::keepAddressSpaceReadable() noexcept
{
    if (keptAddressSpaceFile.load() >= 0)
        return;
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    int none = -1;
    if (file >= 0 && !keptAddressSpaceFile.compare_exchange_strong(none, file))
        ::close(file);
}

bool SystemBounds::canStartThreads(int threads) noexcept
{
    Gate gate;
    pthread_t started[maximumThreads];
    int count = 0;
    // Of the default stack, as the threads asked for will be: where memory
    // for their stacks is short, the answer is no as well.
    while (count < threads && pthread_create(&started[count], nullptr, waitAtGate, &gate) == 0)
        ++count;
    pthread_mutex_lock(&gate.mutex);
    gate.open = true;
    pthread_cond_broadcast(&gate.opened);
    pthread_mutex_unlock(&gate.mutex);
    for (int i = 0; i < count; ++i)
        pthread_join(started[i], nullptr);
    return count == threads;
}
