#include "idlerelease.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

class TestIdleRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freesOnAThreadOfLowestPriority();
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
        IdleRelease::start([data]() mutable { data.reset(); });
        data.reset();
        QVERIFY(done.tryAcquire(1, 60000));
        QVERIFY(thread.load() != QThread::currentThread());
        QCOMPARE(niceness.load(), IdleRelease::niceness);
    }
}

QTEST_GUILESS_MAIN(TestIdleRelease)
#include "tst_idlerelease.moc"
