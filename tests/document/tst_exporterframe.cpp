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
    void landedMove_data();
    void landedMove();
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

// An older anchor between two pixels: what a move leaves keeps its fraction,
// and a step of one pixel lands one way, not a pixel and a half the other.
void TestExporterFrame::landedMove_data()
{
    QTest::addColumn<bool>("yAxisDown");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPointF>("landed");

    QTest::newRow("x moved, y left") << false << QPointF(63.5, 31.5) << QPointF(70, 31.5)
                                     << QPointF(70, 31.5);
    QTest::newRow("y moved, four decimals of x left")
        << true << QPointF(63.1234, 31.03125) << QPointF(63.1234, 20.2) << QPointF(63.1234, 20);
    QTest::newRow("a step up from a half") << false << QPointF(63.5, 31.5) << QPointF(64.5, 31.5)
                                           << QPointF(64, 31.5);
    QTest::newRow("a step down from a half")
        << false << QPointF(63.5, 31.5) << QPointF(62.5, 31.5) << QPointF(63, 31.5);
    QTest::newRow("y down, a step down the exporter's y from a half")
        << true << QPointF(10, 31.5) << QPointF(10, 30.5) << QPointF(10, 31);
    QTest::newRow("a tie far from where it came from goes towards it")
        << false << QPointF(300.25, 7) << QPointF(12.5, 7) << QPointF(13, 7);
    QTest::newRow("fractions, nearest") << false << QPointF(0, 0) << QPointF(12.8, -3.2)
                                        << QPointF(13, -3);
    QTest::newRow("nothing moved") << true << QPointF(63.5, 31.5) << QPointF(63.5, 31.5)
                                   << QPointF(63.5, 31.5);
}

void TestExporterFrame::landedMove()
{
    QFETCH(bool, yAxisDown);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QPointF, landed);

    const QPointF result = ExporterFrame(QSize(100, 40), yAxisDown).landedMove(from, to);
    // Exactly: a coordinate left as it was is not mirrored there and back.
    QVERIFY2(result.x() == landed.x() && result.y() == landed.y(),
             qPrintable(QStringLiteral("%1, %2").arg(result.x(), 0, 'g', 17)
                            .arg(result.y(), 0, 'g', 17)));
}

VELTRANE_TEST_GUILESS_MAIN(TestExporterFrame)
#include "tst_exporterframe.moc"
