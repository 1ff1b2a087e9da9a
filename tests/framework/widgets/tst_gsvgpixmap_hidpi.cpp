/*
 * Loads icons at two device pixels per logical pixel: SVG drawings, PNG files with an "@2x"
 * partner, and the names of such partners. initTestCase() confirms the ratio, makes the
 * compiled-in icons available and writes the PNG files that the later tests read. Colour tells
 * which file was loaded, red for the plain one and blue for "@2x".
 */
#include "brvicons.h"
#include "gsvgpixmap.h"
#include "iconhelpers.h"
#include "testmain.h"

#include <QImage>
#include <QTemporaryDir>

// Runs with QT_SCALE_FACTOR=2, set by its test registration.
class TestGSvgPixmapHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void svgPixmapIsSharpAtDoubleDensity();
    void hiDpiPixmapChoosesItsFile_data();
    void hiDpiPixmapChoosesItsFile();
    void hiDpiPathInsertsBeforeTheSuffix_data();
    void hiDpiPathInsertsBeforeTheSuffix();

private:
    QString writePng(const QString &name, const QSize &size, const QColor &colour);

    QTemporaryDir m_dir;
};

// The suffix of the name decides the format in which the image is saved, so the name has to end in
// ".png".
QString TestGSvgPixmapHiDpi::writePng(const QString &name, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(name);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestGSvgPixmapHiDpi::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Most expected sizes below rest on this ratio. A failure here skips the remaining tests
    // instead of letting them fail one by one.
    QCOMPARE(qGuiApp->devicePixelRatio(), 2.0);
    initBrvIcons();
    writePng(QStringLiteral("both.png"), QSize(10, 10), Qt::red);
    writePng(QStringLiteral("both@2x.png"), QSize(20, 20), Qt::blue);
    // No "only.png" is written beside it, so a request for that name has to fall back on this
    // file.
    writePng(QStringLiteral("only@2x.png"), QSize(20, 20), Qt::blue);
}

void TestGSvgPixmapHiDpi::svgPixmapIsSharpAtDoubleDensity()
{
    const GSvgPixmap pixmap(iconSmallSpinner18, QSize(36, 36));
    // 36 logical pixels at ratio 2 make 72 device pixels, and dividing by the ratio gives 36
    // again.
    QCOMPARE(pixmap.size(), QSize(72, 72));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.size() / pixmap.devicePixelRatio(), QSize(36, 36));
}

// An invalid QSize means that no size is asked for; its width and height are both -1 and are
// passed on as they are. An invalid colour marks the row that expects a null pixmap.
void TestGSvgPixmapHiDpi::hiDpiPixmapChoosesItsFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("logicalSize");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QSize>("deviceSize");
    QTest::newRow("ratio 1 takes the plain file")
        << "both.png" << QSize() << 1.0 << QColor(Qt::red) << QSize(10, 10);
    // The "@2x" file reads as half its pixel size, drawn here at ratio 1.
    QTest::newRow("ratio 1 falls back to @2x")
        << "only.png" << QSize() << 1.0 << QColor(Qt::blue) << QSize(10, 10);
    // 10 logical pixels at ratio 2 need 20, which is the size of the "@2x" file.
    QTest::newRow("screen ratio takes @2x as it is")
        << "both.png" << QSize(10, 10) << qGuiApp->devicePixelRatio() << QColor(Qt::blue)
        << QSize(20, 20);
    // 10 * 1.5 = 15 device pixels, and the blue shows that they come from the larger file scaled
    // down, not from the red one scaled up.
    QTest::newRow("ratio 1.5 scales @2x")
        << "both.png" << QSize(10, 10) << 1.5 << QColor(Qt::blue) << QSize(15, 15);
    QTest::newRow("missing file") << "none.png" << QSize(10, 10) << 2.0 << QColor() << QSize();
}

void TestGSvgPixmapHiDpi::hiDpiPixmapChoosesItsFile()
{
    QFETCH(QString, file);
    QFETCH(QSize, logicalSize);
    QFETCH(double, ratio);
    QFETCH(QColor, colour);
    QFETCH(QSize, deviceSize);
    const QPixmap pixmap
        = loadHiDpiPixmap(m_dir.filePath(file), logicalSize.width(), logicalSize.height(), ratio);
    // A null pixmap has no size or pixels to compare, so this row ends here.
    if (!colour.isValid()) {
        QVERIFY(pixmap.isNull());
        return;
    }
    QCOMPARE(pixmap.size(), deviceSize);
    QCOMPARE(pixmap.toImage().pixelColor(deviceSize.width() / 2, deviceSize.height() / 2), colour);
    if (logicalSize.isValid())
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
}

// The mark goes before the last dot of the file name, or at the end when the name has no dot. Only
// the part after the last slash counts, so the dot in "/a.b/about" is ignored.
void TestGSvgPixmapHiDpi::hiDpiPathInsertsBeforeTheSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("suffix") << "/a/about.png"
                            << "/a/about@2x.png";
    QTest::newRow("two dots") << "/a/about.b.png"
                              << "/a/about.b@2x.png";
    QTest::newRow("no suffix") << "/a/about"
                               << "/a/about@2x";
    QTest::newRow("dot in a folder only") << "/a.b/about"
                                          << "/a.b/about@2x";
}

void TestGSvgPixmapHiDpi::hiDpiPathInsertsBeforeTheSuffix()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(hiDpiPath(path), expected);
}

VELTRANE_TEST_GUI_MAIN(TestGSvgPixmapHiDpi)
#include "tst_gsvgpixmap_hidpi.moc"
