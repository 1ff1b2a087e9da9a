#include "exporterframe.h"
#include "testmain.h"

// The rules between the editor's frame and the exporter's, on a 100 x 40
// image.
class TestExporterFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsBetweenFrames_data();
    void convertsBetweenFrames();
};

void TestExporterFrame::convertsBetweenFrames_data()
{
    QTest::addColumn<bool>("yAxisDown");
    QTest::addColumn<QPointF>("relative");
    QTest::addColumn<QPointF>("absolute");
    QTest::addColumn<QPointF>("exporter");

    QTest::newRow("y up") << false << QPointF(0.25, 0.75) << QPointF(25, 30) << QPointF(25, 30);
    QTest::newRow("y down") << true << QPointF(0.25, 0.75) << QPointF(25, 30) << QPointF(25, 10);
    QTest::newRow("y down, bottom edge") << true << QPointF(1, 0) << QPointF(100, 0)
                                         << QPointF(100, 40);
    QTest::newRow("y down, outside the image")
        << true << QPointF(-0.5, 1.5) << QPointF(-50, 60) << QPointF(-50, -20);
}

void TestExporterFrame::convertsBetweenFrames()
{
    QFETCH(bool, yAxisDown);
    QFETCH(QPointF, relative);
    QFETCH(QPointF, absolute);
    QFETCH(QPointF, exporter);

    const ExporterFrame frame(QSize(100, 40), yAxisDown);
    QCOMPARE(frame.toAbsolute(relative), absolute);
    QCOMPARE(frame.toRelative(absolute), relative);
    QCOMPARE(frame.toExporter(absolute), exporter);
    QCOMPARE(frame.fromExporter(exporter), absolute);
    // Mirroring twice is no mirroring: the exporter's relative point lands
    // where the editor's absolute point is mirrored to.
    QCOMPARE(frame.fromExporterRelative(relative), exporter);
}

VELTRANE_TEST_GUILESS_MAIN(TestExporterFrame)
#include "tst_exporterframe.moc"
