#include "decodejobs.h"
#include "taskthreads.h"
#include "testmain.h"

#include <atomic>
#include <new>

// A task that throws all the same, as when the memory runs out where it did
// not look, ends alone: its thread, the pool and who waits for them go on.
class TestTaskThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aThrowingTaskEndsAlone();
    void aThrowingDecodeJobEndsAlone();
};

void TestTaskThreads::aThrowingTaskEndsAlone()
{
    TaskThreads threads(1);
    std::atomic_bool ran {false};
    TaskThreads::Task failing = [] { throw std::bad_alloc(); };
    TaskThreads::Task next = [&ran] { ran = true; };
    QVERIFY(threads.tryStart(failing));
    QVERIFY(threads.tryStart(next));
    QVERIFY(threads.waitForDone(60000));
    QVERIFY(ran);
}

void TestTaskThreads::aThrowingDecodeJobEndsAlone()
{
    std::atomic_bool ran {false};
    {
        DecodeJobs jobs;
        jobs.start([] { throw std::bad_alloc(); });
        jobs.start([&ran] { ran = true; });
        QTRY_VERIFY(ran);
        // Waits for the jobs that run.
        jobs.finish();
    }
    QVERIFY(ran);
}

VELTRANE_TEST_GUILESS_MAIN(TestTaskThreads)
#include "tst_taskthreads.moc"
