#include "memoryreserve.h"
#include "testmain.h"

#include <QFile>

// The reserve is address space the program holds and gives back when the
// memory is out, so that telling of it finds room; it is taken once, and
// again after it was given back.
class TestMemoryReserve : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsAndGivesBackItsAddressSpace();
};

namespace {

// This process's address space now, in KiB.
qint64 addressSpaceKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

const qint64 reserveKiB = qint64(MemoryReserve::bytes / 1024);

} // namespace

void TestMemoryReserve::holdsAndGivesBackItsAddressSpace()
{
    MemoryReserve::release();
    QVERIFY(!MemoryReserve::isHeld());
    const qint64 without = addressSpaceKiB();
    QVERIFY(without > 0);

    MemoryReserve::hold();
    QVERIFY(MemoryReserve::isHeld());
    QCOMPARE(addressSpaceKiB() - without, reserveKiB);
    MemoryReserve::hold();
    QCOMPARE(addressSpaceKiB() - without, reserveKiB);

    MemoryReserve::release();
    QVERIFY(!MemoryReserve::isHeld());
    QCOMPARE(addressSpaceKiB(), without);
    MemoryReserve::release();
    QCOMPARE(addressSpaceKiB(), without);

    MemoryReserve::hold();
    QCOMPARE(addressSpaceKiB() - without, reserveKiB);
}

VELTRANE_TEST_GUILESS_MAIN(TestMemoryReserve)
#include "tst_memoryreserve.moc"
