#include "error.h"
#include "publishstepthread.h"
#include "threadrefusal.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestPublishStepThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureIsToldOnlyOnceTheStepIsDone_data();
    void failureIsToldOnlyOnceTheStepIsDone();
    void refusedThreadFailsTheStepWithTheSystemsReason();
};

namespace {

// Let go on the work's thread once the work has ended and its failure has
// been kept, as the work's last capture goes.
struct WorkLetGo
{
    explicit WorkLetGo(QSemaphore *gone) : gone(gone) { }
    WorkLetGo(const WorkLetGo &) = delete;
    WorkLetGo &operator=(const WorkLetGo &) = delete;
    ~WorkLetGo() { gone->release(); }
    QSemaphore *gone;
};

QString toldFailure(const PublishStepThread &step)
{
    try {
        step.rethrowError();
    } catch (const Error &error) {
        return error.toString();
    }
    return QString();
}

} // namespace

void TestPublishStepThread::failureIsToldOnlyOnceTheStepIsDone_data()
{
    QTest::addColumn<bool>("waited");
    QTest::newRow("told by done") << false;
    QTest::newRow("waited for") << true;
}

// The work's thread writes its failure while the step's owner may look:
// nothing orders the two until the step is done, so the owner sees the
// failure only from then on, however far the thread has got.
void TestPublishStepThread::failureIsToldOnlyOnceTheStepIsDone()
{
    QFETCH(bool, waited);
    QSemaphore gone;
    PublishStepThread step([held = std::make_shared<WorkLetGo>(&gone)](const std::atomic_bool &) {
        throw Error(QStringLiteral("the data ran out"), QString(), -1);
    });
    QSignalSpy done(&step, &PublishStepThread::done);
    QVERIFY(step.start());
    gone.acquire();
    QVERIFY(!step.hasFailed());
    QCOMPARE(toldFailure(step), QString());
    if (waited)
        step.waitUntilDone();
    else
        QVERIFY(done.wait());
    QCOMPARE(done.count(), 1);
    QVERIFY(step.hasFailed());
    QCOMPARE(toldFailure(step), QStringLiteral("the data ran out"));
}

void TestPublishStepThread::refusedThreadFailsTheStepWithTheSystemsReason()
{
    bool ran = false;
    PublishStepThread step([&ran](const std::atomic_bool &) { ran = true; });
    QSignalSpy done(&step, &PublishStepThread::done);
    {
        const ThreadRefusal refusal;
        QVERIFY(!step.start());
    }
    QVERIFY(!step.hasFailed());
    QVERIFY(done.wait());
    QVERIFY(!ran);
    QVERIFY(toldFailure(step).startsWith(
        QStringLiteral("Can't publish: the system starts no thread for it: ")));
}

QTEST_GUILESS_MAIN(TestPublishStepThread)
#include "tst_publishstepthread.moc"
