/*
 * Runs sprite probes in the order asked and hands the results back in that same order. Each
 * request makes a slot shared by the queue and the task; the task fills it and the taker waits on
 * it.
 */
#include "spriteprobes.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <atomic>
#include <exception>

// One probe: asked for by the reading thread, made by the probing thread.
class SpriteProbes::Slot
{
public:
    explicit Slot(const QString &path) : m_path(path) { }

    // Nothing may escape into the thread: an exception is stored in the slot and thrown again by
    // take() on the thread that wants the result.
    void run() noexcept
    {
        // A dropped probe still finishes, with an empty result, but skips the file access.
        if (m_dropped) {
            finish(GImageCache::Probe(), nullptr);
            return;
        }
        try {
            finish(GImageCache::instance().probe(m_path), nullptr);
        } catch (...) {
            finish(GImageCache::Probe(), std::current_exception());
        }
    }

    bool isDone() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_done;
    }

    GImageCache::Probe take()
    {
        QMutexLocker lock(&m_mutex);
        // The loop tests the flag again after each wake, as a condition variable may wake without
        // cause.
        while (!m_done)
            m_ended.wait(&m_mutex);
        if (m_error)
            std::rethrow_exception(m_error);
        // The result is moved out, so a slot can be taken only once.
        return std::move(m_probe);
    }

    void drop() { m_dropped = true; }

private:
    void finish(GImageCache::Probe probe, std::exception_ptr error) noexcept
    {
        const QMutexLocker lock(&m_mutex);
        m_probe = std::move(probe);
        m_error = error;
        m_done = true;
        m_ended.wakeAll();
    }

    const QString m_path;
    std::atomic<bool> m_dropped {false};
    mutable QMutex m_mutex;
    QWaitCondition m_ended;
    // Guarded by the mutex.
    GImageCache::Probe m_probe;
    std::exception_ptr m_error;
    bool m_done = false;
};

SpriteProbes::SpriteProbes() : m_thread(1) { }

SpriteProbes::~SpriteProbes()
{
    // Marking the slots comes first; the thread member, destroyed after this body, then has only
    // quick tasks left to run.
    for (const std::shared_ptr<Slot> &slot : m_slots)
        slot->drop();
}

void SpriteProbes::request(const QString &path)
{
    auto slot = std::make_shared<Slot>(path);
    m_slots.push_back(slot);
    if (!m_onThisThread) {
        // The task holds its own share of the slot, which therefore outlives its removal from the
        // queue.
        TaskThreads::Task task = [slot] { slot->run(); };
        if (m_thread.tryStart(task))
            return;
        // The ones queued before end first, so the refusals keep their order.
        m_onThisThread = true;
        m_thread.waitForDone();
    }
    slot->run();
}

bool SpriteProbes::nextIsDone() const
{
    return !m_slots.empty() && m_slots.front()->isDone();
}

GImageCache::Probe SpriteProbes::takeNext()
{
    // At least one request must be outstanding, as front() on an empty queue is undefined. The
    // copied share keeps the slot alive after the pop.
    const std::shared_ptr<Slot> slot = m_slots.front();
    m_slots.pop_front();
    return slot->take();
}
