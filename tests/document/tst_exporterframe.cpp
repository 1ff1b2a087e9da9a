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
    void wholeExporterPixel_data();
    void wholeExporterPixel();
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

// Halves are where the frames part: the pixel is whole where it is
// published, halves going away from zero there.
void TestExporterFrame::wholeExporterPixel_data()
{
    QTest::addColumn<bool>("yAxisDown");
    QTest::addColumn<QPointF>("editor");
    QTest::addColumn<QPointF>("whole");

    QTest::newRow("y up, fractions") << false << QPointF(12.8, 3.2) << QPointF(13, 3);
    QTest::newRow("y up, halves") << false << QPointF(-2.5, 12.5) << QPointF(-3, 13);
    QTest::newRow("y down, fractions") << true << QPointF(12.8, 3.2) << QPointF(13, 3);
    QTest::newRow("y down, half from the top") << true << QPointF(2.5, 12.5) << QPointF(3, 12);
    QTest::newRow("y down, whole stays") << true << QPointF(7, 39) << QPointF(7, 39);
}

void TestExporterFrame::wholeExporterPixel()
{
    QFETCH(bool, yAxisDown);
    QFETCH(QPointF, editor);
    QFETCH(QPointF, whole);

    QCOMPARE(ExporterFrame(QSize(100, 40), yAxisDown).onWholeExporterPixel(editor), whole);
}

VELTRANE_TEST_GUILESS_MAIN(TestExporterFrame)
#include "tst_exporterframe.moc"
