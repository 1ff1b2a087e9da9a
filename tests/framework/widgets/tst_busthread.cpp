#include "busthread.h"
#include "testmain.h"
#include "threadrefusal.h"

// Qt serves its buses from a thread of its own, started once; where the
// system refused it, any bus asked for afterwards waited for it for ever.
// A start waits for it, within a bound. Run as the process's first use of
// the bus.
class TestBusThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRefusedBusThreadIsStartedOnceTheSystemGivesIt();
};

void TestBusThread::aRefusedBusThreadIsStartedOnceTheSystemGivesIt()
{
    {
        const ThreadRefusal refusal;
        QVERIFY(!BusThread::start());
        QVERIFY(ThreadRefusal::refused() > 0);
        QVERIFY(!BusThread::sessionBus().isConnected());
        // Gives up once the bound has passed while the refusal lasts.
        QVERIFY(!BusThread::startWaiting(std::chrono::milliseconds(100)));
    }
    QVERIFY(BusThread::startWaiting(std::chrono::minutes(10)));
    // Answers, connected or not, where it once waited for ever.
    QDBusConnection::sessionBus();
}

VELTRANE_TEST_GUILESS_MAIN(TestBusThread)
#include "tst_busthread.moc"
