#include "decodejobs.h"

#include "gimagecache.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

// Shared with the queued jobs, which may run after their holder has gone.
struct DecodeJobs::State
{
    QMutex mutex;
    QWaitCondition ended;
    bool finished = false;
    int running = 0;
};

DecodeJobs::DecodeJobs() : m_state(std::make_shared<State>()) { }

DecodeJobs::~DecodeJobs()
{
    finish();
}

void DecodeJobs::start(const std::function<void()> &job)
{
    GImageCache::instance().startOnPool([state = m_state, job] {
        {
            const QMutexLocker locker(&state->mutex);
            if (state->finished)
                return;
            ++state->running;
        }
        // A job the memory ran out for has decoded nothing, and still ends,
        // or its holder would wait for it for ever.
        try {
            job();
        } catch (...) {
        }
        const QMutexLocker locker(&state->mutex);
        --state->running;
        state->ended.wakeAll();
    });
}

void DecodeJobs::finish()
{
    QMutexLocker locker(&m_state->mutex);
    m_state->finished = true;
    while (m_state->running > 0)
        m_state->ended.wait(&m_state->mutex);
}
