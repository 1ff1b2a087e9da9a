#include "imagedownscale.h"
#include "testmain.h"
#include "threadrefusal.h"

#include <QImage>
#include <QThreadPool>

#include <cstdlib>

namespace {

// Smooth gradients, so that halving first and scaling at once come out alike.
QImage gradient(const QSize &size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgba(x * 255 / size.width(), y * 255 / size.height(), 128,
                            255 - x * 127 / size.width());
    }
    return image.convertToFormat(format);
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int difference : {qRed(p) - qRed(q), qGreen(p) - qGreen(q),
                                         qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = qMax(largest, std::abs(difference));
        }
    }
    return largest;
}

// How far a channel may differ from Qt's own scaling of the whole image.
constexpr int channelTolerance = 4;

} // namespace

// Qt scales a large image smoothly on threads of its global pool and waits
// for them, also for one the system refused, for ever; the scaling here
// must give nearly Qt's pixels with no thread at all. Without a thread the
// wait shows as the test's end by its watchdog.
class TestImageDownscale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scalesWithoutAThread_data();
    void scalesWithoutAThread();
};

void TestImageDownscale::scalesWithoutAThread_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("size");

    QTest::newRow("a large sprite to a thumbnail")
        << gradient(QSize(1500, 1500), QImage::Format_ARGB32_Premultiplied) << QSize(64, 64);
    QTest::newRow("opaque, of odd size")
        << gradient(QSize(1001, 777), QImage::Format_RGB32) << QSize(128, 128);
    QTest::newRow("not yet premultiplied")
        << gradient(QSize(600, 600), QImage::Format_ARGB32) << QSize(100, 100);
    QTest::newRow("small enough to scale whole")
        << gradient(QSize(200, 200), QImage::Format_ARGB32_Premultiplied) << QSize(64, 64);
}

void TestImageDownscale::scalesWithoutAThread()
{
    QFETCH(QImage, image);
    QFETCH(QSize, size);
    const QImage expected = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    // Ends the threads that scaling left idle in Qt's pool, so that work on
    // the pool needs new ones.
    QThreadPool::globalInstance()->waitForDone();

    ThreadRefusal refusal;
    const QImage scaled = ImageDownscale::scaled(image, size);
    QCOMPARE(ThreadRefusal::refused(), 0);
    QCOMPARE(scaled.size(), size);
    const int difference
        = largestDifference(scaled.convertToFormat(QImage::Format_ARGB32), expected);
    QVERIFY2(difference <= channelTolerance, qPrintable(QString::number(difference)));
}

VELTRANE_TEST_GUILESS_MAIN(TestImageDownscale)
#include "tst_imagedownscale.moc"
