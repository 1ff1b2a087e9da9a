#include "taskthreads.h"

#include "systembounds.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cstdlib>
#include <exception>

TaskThreads::TaskThreads(int maximumThreads, size_t stackBytes, void (*threadStart)())
    : m_stackBytes(stackBytes), m_threadStart(threadStart),
      m_maximumThreads(std::max(1, maximumThreads))
{
}

// Once ending, no thread is added: a task that hands over more work (a
// free that frees more) does it itself.
TaskThreads::~TaskThreads()
{
    {
        QMutexLocker lock(&m_mutex);
        m_ending = true;
        m_taskQueued.wakeAll();
    }
    for (const pthread_t thread : m_threads)
        pthread_join(thread, nullptr);
}

bool TaskThreads::tryStart(Task &task) noexcept
{
    QMutexLocker lock(&m_mutex);
    if (m_ending)
        return false;
    const bool wantsThread
        = m_idleThreads <= int(m_queue.size()) && int(m_threads.size()) < m_maximumThreads;
    if (wantsThread && !startThread() && m_threads.empty())
        return false;
    try {
        // Leaves the task as it was when it throws.
        m_queue.push_back(std::move(task));
    } catch (...) {
        return false;
    }
    m_taskQueued.wakeOne();
    return true;
}

bool TaskThreads::startThread()
{
    // A thread's first allocation sets up the allocator's cache for it, and
    // jemalloc crashes the thread when that finds no room. So no thread
    // starts once the address space runs short (the work stays with the
    // caller), and each allocates first thing, while the room is there.
    if (!SystemBounds::hasRoom(SystemBounds::Bound::AddressSpace))
        return false;
    try {
        m_threads.reserve(m_threads.size() + 1);
    } catch (...) {
        return false;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    if (m_stackBytes != 0)
        pthread_attr_setstacksize(&attributes, m_stackBytes);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, &TaskThreads::threadMain, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
        return false;
    m_threads.push_back(thread);
    return true;
}

void *TaskThreads::threadMain(void *pool)
{
    static_cast<TaskThreads *>(pool)->run();
    return nullptr;
}

void TaskThreads::run()
{
    void *volatile first = std::malloc(1);
    std::free(first);
    if (m_threadStart)
        m_threadStart();
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (!m_ending && (m_queue.empty() || m_runningTasks >= m_maximumThreads)) {
            ++m_idleThreads;
            m_taskQueued.wait(&m_mutex);
            --m_idleThreads;
        }
        if (m_queue.empty())
            return;
        Task task = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_runningTasks;
        lock.unlock();
        // A task that throws all the same (the memory ran out where it did
        // not look) ends alone: the thread takes the next one, and nobody
        // who waits for the pool waits for ever.
        try {
            task();
        } catch (...) {
        }
        // Whatever the task holds goes before it counts as done.
        task = nullptr;
        lock.relock();
        --m_runningTasks;
        if (m_queue.empty() && m_runningTasks == 0)
            m_taskDone.wakeAll();
        else if (!m_queue.empty())
            m_taskQueued.wakeOne();
    }
}

bool TaskThreads::waitForDone(int msecs)
{
    const QDeadlineTimer deadline
        = msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs);
    QMutexLocker lock(&m_mutex);
    while (!m_queue.empty() || m_runningTasks > 0) {
        if (!m_taskDone.wait(&m_mutex, deadline))
            return false;
    }
    return true;
}

int TaskThreads::maximumThreads() const
{
    QMutexLocker lock(&m_mutex);
    return m_maximumThreads;
}

void TaskThreads::setMaximumThreads(int maximumThreads)
{
    QMutexLocker lock(&m_mutex);
    m_maximumThreads = std::max(1, maximumThreads);
}
