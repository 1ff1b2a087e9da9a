/*
 * Checks how three strings from an OpenGL driver turn into a GpuInfo and how GpuMetrics hands such
 * a value out. The first test looks at the value before a gather, the table test feeds fixed
 * strings to the static parser without asking a driver, and the last test runs a real gather and
 * compares the signal's argument with the stored value.
 */
#include "gpumetrics.h"
#include "testmain.h"

#include <QSignalSpy>

// The GPU facts: the value type as the meta-type system knows it, the
// reading of the driver's strings, and one announcement per gather whatever
// the platform offers (offscreen test runs usually have no OpenGL at all).
class TestGpuMetrics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void infoIsARegisteredValueType();
    void driverStrings_data();
    void driverStrings();
    void gatherAnnouncesWhatThePlatformTells();
};

void TestGpuMetrics::infoIsARegisteredValueType()
{
    const GpuMetrics metrics;
    // The lookup by name has to come before qMetaTypeId(), which registers the type itself and
    // would hide that nothing had registered it until then.
    const int type = QMetaType::type("GpuInfo");
    QCOMPARE(type, qMetaTypeId<GpuInfo>());

    const GpuInfo fresh;
    QVERIFY(!fresh.valid);
    QCOMPARE(fresh.openGLVersion, qint64(0));
    // Minus one marks a memory size that nothing has supplied, so it differs from a real zero;
    // parsing strings leaves it that way too.
    QCOMPARE(fresh.dedicatedMemoryKiB, qint64(-1));
    QCOMPARE(fresh.availableMemoryKiB, qint64(-1));
    QVERIFY(!fresh.softwareRendering);

    GpuInfo info = GpuInfo::fromOpenGLStrings("Vendor", "Renderer", "4.1");
    const QVariant variant(type, &info);
    QCOMPARE(variant.value<GpuInfo>(), info);
    QCOMPARE(metrics.gpuInfo(), fresh);
    QCOMPARE(metrics.gatheredAt(), qint64(0));
}

void TestGpuMetrics::driverStrings_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("openGLVersion");
    QTest::addColumn<bool>("software");

    // The version is packed as major times 100 plus minor: "4.6.0 ..." gives 4 * 100 + 6 = 406,
    // and the third number is dropped. The embedded row shows that words before the number are
    // skipped.
    QTest::newRow("graphics card") << "NVIDIA Corporation"
                                   << "NVIDIA GeForce GTX 1080/PCIe/SSE2"
                                   << "4.6.0 NVIDIA 535.54" << true << qint64(406) << false;
    QTest::newRow("software rasteriser")
        << "Mesa"
        << "llvmpipe (LLVM 15.0.6, 256 bits)"
        << "4.5 (Core Profile) Mesa 22.3.6" << true << qint64(405) << true;
    QTest::newRow("embedded profile")
        << "Mesa"
        << "Mali-G52 (Panfrost)"
        << "OpenGL ES 3.1 Mesa 23.2.1" << true << qint64(301) << false;
    // A version that cannot be read gives 0 but does not make the info invalid, because vendor and
    // renderer are known.
    QTest::newRow("unreadable version") << "Intel"
                                        << "Mesa Intel(R) UHD Graphics 620"
                                        << "unknown" << true << qint64(0) << false;
    QTest::newRow("no answer") << ""
                               << ""
                               << "" << false << qint64(0) << false;
}

void TestGpuMetrics::driverStrings()
{
    QFETCH(QString, vendor);
    QFETCH(QString, renderer);
    QFETCH(QString, version);
    QFETCH(bool, valid);
    QFETCH(qint64, openGLVersion);
    QFETCH(bool, software);

    const GpuInfo info = GpuInfo::fromOpenGLStrings(vendor, renderer, version);
    QCOMPARE(info.valid, valid);
    QCOMPARE(info.vendor, vendor);
    QCOMPARE(info.renderer, renderer);
    QCOMPARE(info.openGLVersion, openGLVersion);
    QCOMPARE(info.softwareRendering, software);
    QCOMPARE(info.dedicatedMemoryKiB, qint64(-1));
}

void TestGpuMetrics::gatherAnnouncesWhatThePlatformTells()
{
    GpuMetrics metrics;
    QSignalSpy announced(&metrics, &GpuMetrics::gpuInfoAvailable);

    metrics.gather();

    // Counted without waiting, so the signal has to be emitted before gather() returns.
    QCOMPARE(announced.count(), 1);
    const GpuInfo info = announced.at(0).at(0).value<GpuInfo>();
    QCOMPARE(info, metrics.gpuInfo());
    QVERIFY(metrics.gatheredAt() > 0);
    QCOMPARE(info.valid, !info.vendor.isEmpty() || !info.renderer.isEmpty());
    if (!info.valid)
        QCOMPARE(info, GpuInfo());
}

VELTRANE_TEST_GUI_MAIN(TestGpuMetrics)
#include "tst_gpumetrics.moc"
