#include "gimagecache.h"
#include "testmain.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

// One decode per file while it is held or within the budget of pixels kept,
// and never the pixels of a file as it was before it changed.
class TestGImageCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heldFileIsDecodedOnce_data();
    void heldFileIsDecodedOnce();

private:
    QString write(const QSize &size, const QColor &color);

    QTemporaryDir m_dir;
};

QString TestGImageCache::write(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = m_dir.filePath(QStringLiteral("sprite.png"));
    if (!image.save(path))
        qFatal("cannot write the test image");
    return path;
}

void TestGImageCache::heldFileIsDecodedOnce_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<qint64>("keptBytes");
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<bool>("shared");
    // The 4 x 4 image takes 64 bytes.
    QTest::newRow("held") << true << qint64(0) << false << true;
    QTest::newRow("let go, within the budget") << false << qint64(64) << false << true;
    QTest::newRow("let go, beyond the budget") << false << qint64(63) << false << false;
    QTest::newRow("held, file changed") << true << qint64(0) << true << false;
}

void TestGImageCache::heldFileIsDecodedOnce()
{
    QFETCH(bool, held);
    QFETCH(qint64, keptBytes);
    QFETCH(bool, rewritten);
    QFETCH(bool, shared);
    const QString path = write(QSize(4, 4), Qt::red);
    GImageCache cache(keptBytes);
    QImage first = cache.load(path);
    const qint64 firstKey = first.cacheKey();
    if (!held) {
        first = QImage();
        cache.trim();
    }
    if (rewritten) {
        // A save a second later: the file system's clock moves in ticks of
        // milliseconds, and two files of one size written within a tick
        // look alike.
        const QDateTime firstSaved = QFileInfo(path).lastModified();
        write(QSize(5, 4), Qt::blue);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(firstSaved.addSecs(1), QFileDevice::FileModificationTime));
    }
    const int decodesBefore = GImageCache::decodeCount();
    const QImage second = cache.load(path);
    QCOMPARE(second.cacheKey() == firstKey, shared);
    QCOMPARE(GImageCache::decodeCount(), decodesBefore + (shared ? 0 : 1));
    QCOMPARE(QColor(second.pixel(0, 0)), rewritten ? QColor(Qt::blue) : QColor(Qt::red));
}

VELTRANE_TEST_GUILESS_MAIN(TestGImageCache)
#include "tst_gimagecache.moc"
