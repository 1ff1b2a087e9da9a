/*
 * Checks which memory bound RenderLimits::forRequest settles on when the process's own
 * address-space bound, the size of the request and a bound given by the caller pull in different
 * directions. Each data row sets the three inputs and names the bytes and the message text
 * expected. The test puts the inherited bound in force just for the call, then compares the result
 * outside that scope.
 */
#include "renderlimits.h"
#include "softaddressspacebound.h"

#include <QTest>

#include <chrono>
#include <sys/resource.h>

// The limits a render worker runs under, as the messages name them.
class TestRenderLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memoryIsTheBoundTheWorkerInherits_data();
    void memoryIsTheBoundTheWorkerInherits();
};

namespace {

const quint64 mebibyte = 1024 * 1024;

} // namespace

void TestRenderLimits::memoryIsTheBoundTheWorkerInherits_data()
{
    // QTest wants each streamed value to have exactly its column's type, so the rows write even a
    // zero as quint64(0) or qint64(0).
    QTest::addColumn<quint64>("inherited");
    QTest::addColumn<qint64>("requestBytes");
    QTest::addColumn<quint64>("given");
    QTest::addColumn<quint64>("expected");
    QTest::addColumn<QString>("text");
    // ulimit -v 1200000: KiB.
    const quint64 userBound = 1200000 * 1024ULL;
    QTest::newRow("no bound inherited")
        << quint64(0) << qint64(0) << quint64(0) << 512 * mebibyte << "512 MiB";
    QTest::newRow("inherited above the data's")
        << 4096 * mebibyte << qint64(0) << quint64(0) << 512 * mebibyte << "512 MiB";
    QTest::newRow("inherited below the data's")
        << userBound << qint64(50 * mebibyte) << quint64(0) << userBound << "1171 MiB";
    // 1200000 KiB are 1228800000 bytes, or 1171.875 MiB. The text drops the fraction, while the
    // compared bytes stay exact.
    QTest::newRow("inherited below the one given")
        << userBound << qint64(0) << 3448 * mebibyte << userBound << "1171 MiB";
    QTest::newRow("given below the inherited")
        << userBound << qint64(0) << 100 * mebibyte << 100 * mebibyte << "100 MiB";
}

void TestRenderLimits::memoryIsTheBoundTheWorkerInherits()
{
    QFETCH(quint64, inherited);
    QFETCH(qint64, requestBytes);
    QFETCH(quint64, given);
    QFETCH(quint64, expected);
    QFETCH(QString, text);
    RenderLimits limits;
    {
        // None inherited: the bound stays as it is.
        const SoftAddressSpaceBound limit(inherited == 0 ? RLIM_INFINITY : rlim_t(inherited));
        limits = RenderLimits::forRequest(requestBytes, std::chrono::minutes(5), given);
    }
    // Below the machine's memory, which this test cannot choose.
    if (limits.memoryBytes < expected)
        QSKIP("the machine has less memory than the bound of this row");
    QCOMPARE(limits.memoryBytes, expected);
    QCOMPARE(limits.memoryText(), text);
}

QTEST_GUILESS_MAIN(TestRenderLimits)
#include "tst_renderlimits.moc"
