#include "polygondatabatch.h"

#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"
#include "idlerelease.h"
#include "systembounds.h"
#include "taskthreads.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <array>
#include <deque>
#include <new>

namespace {

// About the polygons of a few hundred bodies, some megabytes of pieces.
const size_t aheadJobs = 2048;
// The corners of the jobs one taker takes at once, and their most: a small
// outline takes microseconds, and taking those one by one under the lock
// kept the threads waiting on each other; a long one is taken alone.
const int takenCorners = 512;
const size_t mostTakenJobs = 64;

} // namespace

// The jobs of a batch and their results. Jobs are taken in the order they
// came, a few small ones or one long one at a time, each by one thread (a
// pool runner or the thread asking for data), which runs it to the end. Runners leave when nothing is left to take, or
// when they are aheadJobs past the furthest job asked for: the results
// wait there for a hand-over that goes at the render's pace, and a document
// holds many more. New jobs, once their corners make a take, or a job asked
// for further on, bring runners back while fewer than the pool's threads but
// one run.
class PolygonDataBatch::Work : public std::enable_shared_from_this<Work>
{
public:
    explicit Work(Builder builder)
        : m_builder(builder),
          m_maximumRunners(std::max(1, PolygonDataBatch::pool().maximumThreads() - 1))
    {
    }

    // The new job's index.
    int add(Job job)
    {
        int index = 0;
        {
            QMutexLocker lock(&m_mutex);
            index = int(m_slots.size());
            m_waitingCorners += job.outline.size();
            m_slots.push_back(Slot {std::move(job), Result(), false});
        }
        startRunners();
        return index;
    }

    // Runs the jobs nobody has taken until the one asked for is done, and
    // hands its result over, keeping none.
    Result take(int index)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_asked = std::max(m_asked, size_t(index) + 1);
        }
        startRunners();
        while (!isDone(index) && runNext(Taker::Asker)) { }
        QMutexLocker lock(&m_mutex);
        Slot &slot = m_slots[size_t(index)];
        while (!slot.done)
            waitForJobs();
        return std::move(slot.result);
    }

    // Drops the jobs nobody has taken and waits for the ones being run;
    // allocates nothing.
    void stop()
    {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        while (m_running > 0)
            waitForJobs();
    }

    // Once stopped.
    size_t size() const { return m_slots.size(); }

    // Once stopped: frees the jobs and results from begin to end, which no
    // other thread touches.
    void release(size_t begin, size_t end) noexcept
    {
        for (size_t index = begin; index < end; ++index) {
            const Job job = std::move(m_slots[index].job);
            const Result result = std::move(m_slots[index].result);
        }
    }

private:
    struct Slot
    {
        Job job;
        Result result;
        bool done;
    };
    enum class Taker { Runner, Asker };

    // Runners for the jobs runners may take, as many as may run.
    void startRunners()
    {
        for (;;) {
            {
                QMutexLocker lock(&m_mutex);
                if (m_runners >= m_maximumRunners || !mayRunAhead() || !worthARunner())
                    return;
                ++m_runners;
            }
            if (!startRunnerThread()) {
                QMutexLocker lock(&m_mutex);
                --m_runners;
                return;
            }
        }
    }

    // Under the mutex.
    bool mayRunAhead() const { return m_next < m_slots.size() && m_next < m_asked + aheadJobs; }

    // Under the mutex: jobs of a runner's take waiting, or one asked for.
    // A runner started for each small job, leaving once it was done, kept
    // the pool's threads and the reading thread waking each other.
    bool worthARunner() const { return m_waitingCorners >= takenCorners || m_next < m_asked; }

    // Under the mutex: the jobs done are told only to those waiting.
    void waitForJobs()
    {
        ++m_waiting;
        m_jobDone.wait(&m_mutex);
        --m_waiting;
    }

    // False when no thread took the runner: the askers run the jobs then.
    bool startRunnerThread() noexcept
    {
        try {
            TaskThreads::Task runner = [work = shared_from_this()] {
                while (work->runNext(Taker::Runner)) { }
            };
            return PolygonDataBatch::pool().tryStart(runner);
        } catch (...) {
            return false;
        }
    }

    bool isDone(int index)
    {
        QMutexLocker lock(&m_mutex);
        return m_slots[size_t(index)].done;
    }

    // Takes the next jobs nobody has taken, up to takenCorners of them, and
    // runs them; false when none is left, and then a runner is no longer
    // counted.
    bool runNext(Taker taker)
    {
        std::array<Slot *, mostTakenJobs> taken {};
        size_t count = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (m_stopped || m_next == m_slots.size()
                || (taker == Taker::Runner && !mayRunAhead())) {
                if (taker == Taker::Runner)
                    --m_runners;
                return false;
            }
            int corners = 0;
            do {
                // A deque keeps its elements in place as it grows.
                Slot *slot = &m_slots[m_next++];
                corners += slot->job.outline.size();
                m_waitingCorners -= slot->job.outline.size();
                taken[count++] = slot;
            } while (corners < takenCorners && count < taken.size()
                     && (taker == Taker::Asker ? m_next < m_slots.size() : mayRunAhead()));
            ++m_running;
        }
        // Each slot is this thread's until it is done.
        for (size_t i = 0; i < count; ++i)
            taken[i]->result = run(taken[i]->job);
        QMutexLocker lock(&m_mutex);
        for (size_t i = 0; i < count; ++i)
            taken[i]->done = true;
        --m_running;
        if (m_waiting > 0)
            m_jobDone.wakeAll();
        return true;
    }

    Result run(const Job &job) const
    {
        Result result;
        try {
            SystemBounds::checkAddressSpace();
            // A deep copy, made here rather than on the thread that queued
            // the job, so that the work shares nothing with the document's
            // outline.
            GPolygonF outline = job.outline;
            outline.detach();
            result.data = m_builder(outline, job.conversion);
        } catch (const std::bad_alloc &) {
            result.outOfMemory = true;
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    }

    const Builder m_builder;
    const int m_maximumRunners;
    QMutex m_mutex;
    QWaitCondition m_jobDone;
    // Guarded by the mutex.
    std::deque<Slot> m_slots;
    size_t m_next = 0;
    // Past the furthest job asked for.
    size_t m_asked = 0;
    int m_running = 0;
    int m_runners = 0;
    int m_waiting = 0;
    // The corners of the jobs nobody has taken.
    qint64 m_waitingCorners = 0;
    bool m_stopped = false;
};

PolygonDataBatch::PolygonDataBatch(Builder builder) : m_builder(builder) { }

PolygonDataBatch::PolygonDataBatch(Builder builder, const ElementListModel *document,
                                   ConvexPiecesPlace place)
    : m_builder(builder)
{
    if (place == ConvexPiecesPlace::CallingThread)
        return;
    try {
        for (int row = 0; row < document->rowCount(); ++row) {
            if (const Element *body = document->element(row))
                addBody(body);
        }
    } catch (...) {
        // No destructor runs for a batch that was never made, and the jobs
        // that joined would run on, holding the memory that just ran out.
        if (m_work) {
            m_work->stop();
            releaseInSlices(std::move(m_work));
        }
        throw;
    }
}

PolygonDataBatch::~PolygonDataBatch()
{
    if (!m_work)
        return;
    m_work->stop();
    releaseInSlices(std::move(m_work));
}

void PolygonDataBatch::addBody(const Element *body)
{
    for (const Fixture *fixture : body->fixtures()) {
        if (const auto *polygon = dynamic_cast<const FixturePolygon *>(fixture)) {
            if (!m_work)
                m_work = std::make_shared<Work>(m_builder);
            m_indexes.insert(polygon, m_work->add(jobOf(polygon)));
        }
    }
}

// The slices are not waited for: the batch may go on a pool thread, and a
// pool of one would never run them.
void PolygonDataBatch::releaseInSlices(std::shared_ptr<Work> work) noexcept
{
    const size_t size = work->size();
    size_t slices = 1;
    try {
        slices = size_t(std::max(1, IdleRelease::threads()));
    } catch (...) {
    }
    for (size_t slice = 0; slice < slices; ++slice) {
        const size_t begin = size * slice / slices;
        const size_t end = size * (slice + 1) / slices;
        if (begin == end)
            continue;
        try {
            IdleRelease::start([work, begin, end] { work->release(begin, end); });
        } catch (...) {
            work->release(begin, end);
        }
    }
}

TaskThreads &PolygonDataBatch::pool()
{
    static TaskThreads threads(QThread::idealThreadCount());
    return threads;
}

QVariantMap PolygonDataBatch::take(const FixturePolygon *key, const Job &job)
{
    const auto found = m_indexes.constFind(key);
    if (found == m_indexes.constEnd())
        return m_builder(job.outline, job.conversion);
    const Result result = m_work->take(found.value());
    if (result.outOfMemory)
        throw std::bad_alloc();
    if (result.error)
        std::rethrow_exception(result.error);
    return result.data;
}

PolygonDataBatch::Job PolygonDataBatch::jobOf(const FixturePolygon *fixture)
{
    return Job {fixture->polygon(), fixture->polygonExport(fixture->origin())};
}
