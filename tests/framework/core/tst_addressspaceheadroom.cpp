#include "addressspaceheadroom.h"
#include "softaddressspacebound.h"
#include "testmain.h"

#include <QFile>

#include <new>
#include <sys/resource.h>

// A publish's threads stop once less room than the headroom is left below
// the bound of the address space, and never without a bound.
class TestAddressSpaceHeadroom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isShortBelowTheBound_data();
    void isShortBelowTheBound();
};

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

void TestAddressSpaceHeadroom::isShortBelowTheBound_data()
{
    // The room left, in parts of the headroom; none for no bound.
    QTest::addColumn<double>("room");
    QTest::addColumn<bool>("isShort");
    QTest::newRow("no bound") << -1.0 << false;
    QTest::newRow("a quarter of the headroom left") << 0.25 << true;
    QTest::newRow("three quarters of it left") << 0.75 << true;
    QTest::newRow("twice the headroom left") << 2.0 << false;
    QTest::newRow("sixteen times it left") << 16.0 << false;
}

void TestAddressSpaceHeadroom::isShortBelowTheBound()
{
    QFETCH(double, room);
    QFETCH(bool, isShort);
    const qint64 inUse = addressSpaceInUse();
    QVERIFY(inUse > 0);
    const rlim_t bound
        = room < 0 ? RLIM_INFINITY : rlim_t(inUse + qint64(room * AddressSpaceHeadroom::bytes));
    bool seenShort = false;
    bool thrown = false;
    {
        const SoftAddressSpaceBound soft(bound);
        seenShort = AddressSpaceHeadroom::isShort();
        // One of these looks.
        for (unsigned call = 0; call < AddressSpaceHeadroom::callsPerLook && !thrown; ++call) {
            try {
                AddressSpaceHeadroom::check();
            } catch (const std::bad_alloc &) {
                thrown = true;
            }
        }
    }
    QCOMPARE(seenShort, isShort);
    QCOMPARE(thrown, isShort);
}

VELTRANE_TEST_GUILESS_MAIN(TestAddressSpaceHeadroom)
#include "tst_addressspaceheadroom.moc"
