#include "addressspaceheadroom.h"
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

const qint64 mebibyte = 1024 * 1024;

// This process's address space now, in bytes.
qint64 addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    return status.readAll().split(' ').value(0).toLongLong() * 4096;
}

// Sets the soft bound for its life, and gives the old one back. Nothing in
// between may allocate: the bound may leave too little for that.
class SoftBound
{
public:
    explicit SoftBound(rlim_t bytes)
    {
        getrlimit(RLIMIT_AS, &m_old);
        const rlimit bound {bytes, m_old.rlim_max};
        setrlimit(RLIMIT_AS, &bound);
    }
    ~SoftBound() { setrlimit(RLIMIT_AS, &m_old); }
    SoftBound(const SoftBound &) = delete;
    SoftBound &operator=(const SoftBound &) = delete;

private:
    rlimit m_old {};
};

} // namespace

void TestAddressSpaceHeadroom::isShortBelowTheBound_data()
{
    QTest::addColumn<qint64>("roomMiB");
    QTest::addColumn<bool>("isShort");
    QTest::newRow("no bound") << qint64(-1) << false;
    QTest::newRow("16 MiB left") << qint64(16) << true;
    QTest::newRow("48 MiB left") << qint64(48) << true;
    QTest::newRow("128 MiB left") << qint64(128) << false;
    QTest::newRow("1 GiB left") << qint64(1024) << false;
}

void TestAddressSpaceHeadroom::isShortBelowTheBound()
{
    QFETCH(qint64, roomMiB);
    QFETCH(bool, isShort);
    QVERIFY(AddressSpaceHeadroom::bytes == size_t(64 * mebibyte));
    const qint64 inUse = addressSpaceInUse();
    QVERIFY(inUse > 0);
    const rlim_t bound = roomMiB < 0 ? RLIM_INFINITY : rlim_t(inUse + roomMiB * mebibyte);
    bool seenShort = false;
    bool thrown = false;
    {
        const SoftBound soft(bound);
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
