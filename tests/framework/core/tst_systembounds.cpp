#include "opendescriptors.h"
#include "softaddressspacebound.h"
#include "systembounds.h"
#include "testmain.h"
#include "threadrefusal.h"

#include <QFile>

#include <new>
#include <sys/resource.h>

namespace {

// This process's address space now, in bytes.
qint64 addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    return status.readAll().split(' ').value(0).toLongLong() * 4096;
}

} // namespace

// Each bound of the system answers for what it is asked with its margin
// beside it: threads all at once (a part that needs two threads hangs when
// only one starts); the room below the bounds of open files and of the
// address space, never short without a bound.
class TestSystemBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersForAllTheThreadsAtOnce_data();
    void answersForAllTheThreadsAtOnce();
    void addressSpaceIsShortBelowTheBound_data();
    void addressSpaceIsShortBelowTheBound();
    void descriptorsForAPublishLeaveTheMargin_data();
    void descriptorsForAPublishLeaveTheMargin();
};

void TestSystemBounds::answersForAllTheThreadsAtOnce_data()
{
    QTest::addColumn<int>("startsAllowed");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("canStart");
    QTest::addColumn<int>("refused");

    QTest::newRow("none refused") << -1 << 2 << true << 0;
    QTest::newRow("none may start") << 0 << 1 << false << 1;
    QTest::newRow("one short of two") << 1 << 2 << false << 1;
    QTest::newRow("two of two") << 2 << 2 << true << 0;
    QTest::newRow("the most asked for at once") << -1 << SystemBounds::maximumThreads << true << 0;
    QTest::newRow("more than the most") << -1 << SystemBounds::maximumThreads + 1 << false << 0;
}

void TestSystemBounds::answersForAllTheThreadsAtOnce()
{
    QFETCH(int, startsAllowed);
    QFETCH(int, threads);
    QFETCH(bool, canStart);
    QFETCH(int, refused);

    ThreadRefusal refusal(startsAllowed);
    QCOMPARE(SystemBounds::hasRoom(SystemBounds::Bound::Threads, threads), canStart);
    QCOMPARE(ThreadRefusal::refused(), refused);
    // Every probe has ended: the threads let start are free again.
    if (startsAllowed >= 0)
        QCOMPARE(ThreadRefusal::started(), canStart ? threads : startsAllowed);
}

void TestSystemBounds::addressSpaceIsShortBelowTheBound_data()
{
    // The room left, in parts of the margin; none for no bound.
    QTest::addColumn<double>("room");
    QTest::addColumn<bool>("isShort");
    QTest::newRow("no bound") << -1.0 << false;
    QTest::newRow("a quarter of the margin left") << 0.25 << true;
    QTest::newRow("three quarters of it left") << 0.75 << true;
    QTest::newRow("twice the margin left") << 2.0 << false;
    QTest::newRow("sixteen times it left") << 16.0 << false;
}

void TestSystemBounds::addressSpaceIsShortBelowTheBound()
{
    QFETCH(double, room);
    QFETCH(bool, isShort);
    const qint64 inUse = addressSpaceInUse();
    QVERIFY(inUse > 0);
    const qint64 margin = SystemBounds::margin(SystemBounds::Bound::AddressSpace);
    const rlim_t bound = room < 0 ? RLIM_INFINITY : rlim_t(inUse + qint64(room * margin));
    bool seenShort = false;
    bool thrown = false;
    {
        const SoftAddressSpaceBound soft(bound);
        seenShort = !SystemBounds::hasRoom(SystemBounds::Bound::AddressSpace);
        // One of these looks.
        for (unsigned call = 0; call < SystemBounds::callsPerLook && !thrown; ++call) {
            try {
                SystemBounds::checkAddressSpace();
            } catch (const std::bad_alloc &) {
                thrown = true;
            }
        }
    }
    QCOMPARE(seenShort, isShort);
    QCOMPARE(thrown, isShort);
}

void TestSystemBounds::descriptorsForAPublishLeaveTheMargin_data()
{
    // The descriptors left below the bound; -1 for no bound lowered.
    QTest::addColumn<int>("free");
    QTest::addColumn<bool>("refused");
    const int needed = SystemBounds::publishDescriptors
        + int(SystemBounds::margin(SystemBounds::Bound::Descriptors));
    QTest::newRow("the bound as it is") << -1 << false;
    QTest::newRow("none") << 0 << true;
    QTest::newRow("one short") << needed - 1 << true;
    QTest::newRow("what a publish asks for") << needed << false;
}

void TestSystemBounds::descriptorsForAPublishLeaveTheMargin()
{
    QFETCH(int, free);
    QFETCH(bool, refused);
    const QString action = QStringLiteral("Can't publish");
    qint64 seenFree = -1;
    // Nothing is thrown under the bound: the sanitizers' runtime opens a pipe
    // before it reads an object's type.
    QString refusal;
    {
        // Less the listing's own descriptor, which openDescriptors counts.
        const int open = openDescriptors() - 1;
        const SoftResourceBound bound(RLIMIT_NOFILE,
                                      free < 0 ? RLIM_INFINITY : rlim_t(open + free));
        seenFree = SystemBounds::free(SystemBounds::Bound::Descriptors);
        refusal = SystemBounds::publishDescriptorsRefusal(action);
    }
    if (free >= 0)
        QCOMPARE(seenFree, qint64(free));
    QCOMPARE(!refusal.isEmpty(), refused);
    if (refused) {
        QVERIFY2(refusal.startsWith(
                     QStringLiteral("Can't publish: Too many open files (%1 more").arg(free)),
                 qPrintable(refusal));
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestSystemBounds)
#include "tst_systembounds.moc"
