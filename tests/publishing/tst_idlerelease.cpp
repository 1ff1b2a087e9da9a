#include "failingallocation.h"
#include "idlerelease.h"
#include "threadrefusal.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

class TestIdleRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First, while no thread of the frees has started.
    void freesOnTheCallingThreadWhenNoThreadStarts();
    void freesOnAThreadOfLowestPriority();
    void freesWithoutMemoryToHandTheDataOver();
};

namespace {

// Freed where the release drops it; tells which thread that was and at
// what niceness it ran.
struct Freed
{
    Freed(QSemaphore *done, std::atomic<QThread *> &thread, std::atomic<int> &niceness)
        : done(done), thread(thread), niceness(niceness)
    {
    }
    Freed(const Freed &) = delete;
    Freed &operator=(const Freed &) = delete;
    ~Freed()
    {
        thread = QThread::currentThread();
        niceness = getpriority(PRIO_PROCESS, id_t(gettid()));
        done->release();
    }
    QSemaphore *done;
    std::atomic<QThread *> &thread;
    std::atomic<int> &niceness;
};

} // namespace

// Twice, so that a thread the pool keeps frees the second time alike.
void TestIdleRelease::freesOnAThreadOfLowestPriority()
{
    for (int round = 0; round < 2; ++round) {
        QSemaphore done;
        std::atomic<QThread *> thread {nullptr};
        std::atomic<int> niceness {0};
        auto data = std::make_shared<Freed>(&done, thread, niceness);
        // Handed over whole: a copy kept here could be the last to go when
        // the pool is quick.
        IdleRelease::start([data = std::move(data)]() mutable { data.reset(); });
        QVERIFY(done.tryAcquire(1, 60000));
        QVERIFY(thread.load() != QThread::currentThread());
        QCOMPARE(niceness.load(), IdleRelease::niceness);
    }
}

void TestIdleRelease::freesOnTheCallingThreadWhenNoThreadStarts()
{
    QSemaphore done;
    std::atomic<QThread *> thread {nullptr};
    std::atomic<int> niceness {0};
    auto data = std::make_shared<Freed>(&done, thread, niceness);
    {
        const ThreadRefusal refusal(0);
        IdleRelease::start([data]() mutable { data.reset(); });
        data.reset();
    }
    QVERIFY(done.tryAcquire(1, 5000));
    QCOMPARE(thread.load(), QThread::currentThread());
}

// As when a publish unwinds because the memory is out: the release neither
// throws nor is lost.
void TestIdleRelease::freesWithoutMemoryToHandTheDataOver()
{
    QSemaphore done;
    std::atomic<QThread *> thread {nullptr};
    std::atomic<int> niceness {0};
    auto data = std::make_shared<Freed>(&done, thread, niceness);
    std::function<void()> release = [data]() mutable { data.reset(); };
    data.reset();
    bool threw = false;
    {
        const FailingAllocation failing;
        try {
            IdleRelease::start(std::move(release));
        } catch (...) {
            threw = true;
        }
    }
    QVERIFY(!threw);
    QVERIFY(done.tryAcquire(1, 60000));
}

QTEST_GUILESS_MAIN(TestIdleRelease)
#include "tst_idlerelease.moc"
