/*
 * Renders SVG files into pixmaps and checks their size, device pixel ratio and pixels. writeSvg()
 * puts small drawings into a temporary folder that lives as long as the test object;
 * initTestCase() checks that folder first, since a failure there skips the tests that need it. The
 * last test reads a compiled-in icon instead, once initBrvIcons() has run.
 */
#include "brvicons.h"
#include "gsvgpixmap.h"
#include "testmain.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

class TestGSvgPixmap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rendersAtTheRequestedSize_data();
    void rendersAtTheRequestedSize();
    void defaultSizeComesFromTheFile();
    void wideViewBoxIsCentredKeepingProportions();
    void brokenFileGivesTransparentPixmap_data();
    void brokenFileGivesTransparentPixmap();
    void missingImageIconIsCompiledIn();

private:
    QString writeSvg(const QString &name, const QByteArray &content);

    QTemporaryDir m_dir;
};

namespace {

// The stated size is 10 by 20 but the viewBox is 10 by 10, so a default size taken from the wrong
// one of the two would be noticed.
const QByteArray squareSvg
    = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20' viewBox='0 0 10 10'>"
      "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/></svg>";
// The rectangle fills the whole viewBox, so a transparent area in the result can only come from
// fitting it into another shape.
const QByteArray wideSvg
    = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' viewBox='0 0 40 20'>"
      "<rect x='0' y='0' width='40' height='20' fill='#0000ff'/></svg>";

bool isTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

void TestGSvgPixmap::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Writing a name again replaces the earlier file, as happens with "square.svg". The failure ends
// the run through qFatal(), because QVERIFY cannot be used in a function that returns a value.
QString TestGSvgPixmap::writeSvg(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestGSvgPixmap::rendersAtTheRequestedSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("square") << QSize(36, 36);
    QTest::newRow("odd") << QSize(7, 13);
}

void TestGSvgPixmap::rendersAtTheRequestedSize()
{
    QFETCH(QSize, size);
    const qreal ratio = qGuiApp->devicePixelRatio();
    const GSvgPixmap pixmap(writeSvg(QStringLiteral("square.svg"), squareSvg), size);
    // The pixmap's size counts device pixels. At a ratio of 1.25, for example, 7 by 13 becomes
    // 8.75 by 16.25 and is rounded to 9 by 16.
    QCOMPARE(pixmap.size(), QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)));
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
}

void TestGSvgPixmap::defaultSizeComesFromTheFile()
{
    const GSvgPixmap pixmap(writeSvg(QStringLiteral("square.svg"), squareSvg));
    QCOMPARE(pixmap.size() / pixmap.devicePixelRatio(), QSize(10, 20));
}

void TestGSvgPixmap::wideViewBoxIsCentredKeepingProportions()
{
    const GSvgPixmap pixmap(writeSvg(QStringLiteral("wide.svg"), wideSvg), QSize(40, 40));
    const QImage image = pixmap.toImage();
    // The side in device pixels, from which the points below are worked out. With a side of 40 the
    // band covers rows 10 to 29, and the rows read are 5, 34 and 20.
    const int side = image.width();
    // 2:1 content in a square: a band across the middle half, transparent
    // above and below.
    QCOMPARE(qAlpha(image.pixel(side / 2, side / 8)), 0);
    QCOMPARE(qAlpha(image.pixel(side / 2, side - 1 - side / 8)), 0);
    QCOMPARE(QColor(image.pixel(side / 2, side / 2)), QColor(Qt::blue));
    // Close to the left edge, to show that the drawing uses the full width.
    QCOMPARE(QColor(image.pixel(1, side / 2)), QColor(Qt::blue));
}

void TestGSvgPixmap::brokenFileGivesTransparentPixmap_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("none.svg"));
    QTest::newRow("not svg") << writeSvg(QStringLiteral("broken.svg"), "not an svg <");
}

void TestGSvgPixmap::brokenFileGivesTransparentPixmap()
{
    QFETCH(QString, path);
    const GSvgPixmap pixmap(path, QSize(16, 8));
    // A failed load must still give the requested size, not a null pixmap.
    QCOMPARE(pixmap.size() / pixmap.devicePixelRatio(), QSize(16, 8));
    QVERIFY(isTransparent(pixmap.toImage()));
}

void TestGSvgPixmap::missingImageIconIsCompiledIn()
{
    initBrvIcons();
    // The second call shows that calling it again does no harm; the icon must still be found
    // afterwards.
    initBrvIcons();
    QVERIFY(QFile::exists(QStringLiteral(":brv_icons/tree/missing.svg")));
    const GSvgPixmap pixmap(QStringLiteral(":brv_icons/tree/missing.svg"), QSize(32, 32));
    QVERIFY(!isTransparent(pixmap.toImage()));
}

VELTRANE_TEST_GUI_MAIN(TestGSvgPixmap)
#include "tst_gsvgpixmap.moc"
