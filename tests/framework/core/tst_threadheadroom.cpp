#include "testmain.h"
#include "threadheadroom.h"
#include "threadrefusal.h"

// The answer must be all the threads at once: a part that needs two threads
// hangs when only one starts.
class TestThreadHeadroom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersForAllTheThreadsAtOnce_data();
    void answersForAllTheThreadsAtOnce();
};

void TestThreadHeadroom::answersForAllTheThreadsAtOnce_data()
{
    QTest::addColumn<int>("startsAllowed");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("canStart");
    QTest::addColumn<int>("refused");

    QTest::newRow("none refused") << -1 << 2 << true << 0;
    QTest::newRow("none may start") << 0 << 1 << false << 1;
    QTest::newRow("one short of two") << 1 << 2 << false << 1;
    QTest::newRow("two of two") << 2 << 2 << true << 0;
    QTest::newRow("the most asked for at once")
        << -1 << ThreadHeadroom::maximumThreads << true << 0;
    QTest::newRow("more than the most") << -1 << ThreadHeadroom::maximumThreads + 1 << false << 0;
}

void TestThreadHeadroom::answersForAllTheThreadsAtOnce()
{
    QFETCH(int, startsAllowed);
    QFETCH(int, threads);
    QFETCH(bool, canStart);
    QFETCH(int, refused);

    ThreadRefusal refusal(startsAllowed);
    QCOMPARE(ThreadHeadroom::canStart(threads), canStart);
    QCOMPARE(ThreadRefusal::refused(), refused);
    // Every probe has ended: the threads let start are free again.
    if (startsAllowed >= 0)
        QCOMPARE(ThreadRefusal::started(), canStart ? threads : startsAllowed);
}

VELTRANE_TEST_GUILESS_MAIN(TestThreadHeadroom)
#include "tst_threadheadroom.moc"
