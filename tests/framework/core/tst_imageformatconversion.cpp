#include "imageformatconversion.h"
#include "testmain.h"
#include "threadrefusal.h"

#include <QImage>
#include <QThreadPool>

namespace {

// Every pixel differs from its neighbours, alpha included, so a band copied
// to the wrong rows or cut short shows.
QImage patterned(const QSize &size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x]
                = qRgba((x * 7 + y) & 0xff, (y * 13) & 0xff, (x ^ y) & 0xff, (x + y * 3) & 0xff);
    }
    return image.convertToFormat(format);
}

} // namespace

// Qt converts a large image on threads of its global pool and waits for
// them, also for one the system refused, for ever; the conversion here
// must give Qt's own pixels with no thread at all. Without a thread the
// wait shows as the test's end by its watchdog.
class TestImageFormatConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsWithoutAThread_data();
    void convertsWithoutAThread();
};

void TestImageFormatConversion::convertsWithoutAThread_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QImage::Format>("format");

    QTest::newRow("a decode with alpha, in place")
        << patterned(QSize(1000, 700), QImage::Format_ARGB32)
        << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("opaque, in place")
        << patterned(QSize(640, 480), QImage::Format_ARGB32) << QImage::Format_RGB32;
    QTest::newRow("three bytes a pixel, to four")
        << patterned(QSize(601, 399), QImage::Format_RGB888) << QImage::Format_RGB32;
    QTest::newRow("a colour table") << patterned(QSize(700, 500), QImage::Format_Indexed8)
                                    << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("sixteen bits a channel")
        << patterned(QSize(512, 512), QImage::Format_RGBA64) << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("rows longer than a band")
        << patterned(QSize(20000, 3), QImage::Format_Grayscale8) << QImage::Format_RGB32;
    QTest::newRow("small enough for one band")
        << patterned(QSize(100, 100), QImage::Format_ARGB32) << QImage::Format_ARGB32_Premultiplied;
}

void TestImageFormatConversion::convertsWithoutAThread()
{
    QFETCH(QImage, image);
    QFETCH(QImage::Format, format);
    image.setDevicePixelRatio(2.0);
    const QImage expected = image.convertToFormat(format);
    // Ends the threads that conversion left idle in Qt's pool, so that a
    // conversion on the pool needs new ones.
    QThreadPool::globalInstance()->waitForDone();

    ThreadRefusal refusal;
    const QImage converted = ImageFormatConversion::converted(image, format);
    QCOMPARE(ThreadRefusal::refused(), 0);
    QCOMPARE(converted.format(), format);
    QCOMPARE(converted, expected);
    QCOMPARE(converted.devicePixelRatio(), 2.0);
}

VELTRANE_TEST_GUILESS_MAIN(TestImageFormatConversion)
#include "tst_imageformatconversion.moc"
