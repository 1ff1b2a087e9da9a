#include "gimagecache.h"
#include "pngheaderonly.h"
#include "testmain.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

// One decode per file while it is held or within the budget of pixels kept,
// and never the pixels of a file as it was before it changed.
class TestGImageCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heldFileIsDecodedOnce_data();
    void heldFileIsDecodedOnce();
    void decodeComesInThePixmapsFormatAndIsAnnounced_data();
    void decodeComesInThePixmapsFormatAndIsAnnounced();
    void probeTellsWhatABodyShows_data();
    void probeTellsWhatABodyShows();
    void budgetFollowsTheMachine();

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

void TestGImageCache::decodeComesInThePixmapsFormatAndIsAnnounced_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("problem");
    QTest::newRow("translucent") << "translucent" << int(QImage::Format_ARGB32_Premultiplied)
                                 << QString();
    QTest::newRow("opaque") << "opaque" << int(QImage::Format_RGB32) << QString();
    QTest::newRow("pixels broken") << "broken" << int(QImage::Format_Invalid)
                                   << "Failed to load image";
}

// Whatever thread decodes, the pixels come in the form a pixmap keeps, so
// that making the pixmap copies nothing, and every outcome is announced with
// the file's key; a failure's reason is kept for the file as it is.
void TestGImageCache::decodeComesInThePixmapsFormatAndIsAnnounced()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(QString, problem);
    const QString path = m_dir.filePath(file + QStringLiteral(".png"));
    if (file == QLatin1String("broken")) {
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(pngHeaderOnly(QSize(3, 3)));
    } else {
        QImage image(3, 3, file == QLatin1String("opaque") ? QImage::Format_RGB32
                                                           : QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 255, file == QLatin1String("opaque") ? 255 : 100));
        QVERIFY(image.save(path));
    }
    // Announcements of the decodes before this one.
    QCoreApplication::sendPostedEvents();
    QSignalSpy announced(GImageCache::decodes(), &GImageDecodes::decoded);
    GImageCache cache(0);

    const QImage decoded = cache.load(path);
    QCOMPARE(int(decoded.format()), format);
    QVERIFY(announced.isEmpty());
    QTRY_COMPARE(announced.count(), 1);
    QCOMPARE(announced.first().at(1).toString(), GImageCache::fileKey(path));
    QVERIFY(announced.first().at(2).toString().contains(problem));
    QCOMPARE(announced.first().at(3).toSize(), decoded.size());
    QCOMPARE(cache.held(path).isNull(), decoded.isNull());
    QCOMPARE(cache.knownProblem(path).isEmpty(), problem.isEmpty());
}

void TestGImageCache::probeTellsWhatABodyShows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("decodedFirst");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("problem");
    QTest::newRow("image") << "image" << false << QSize(3, 2) << QString();
    QTest::newRow("image, held") << "image" << true << QSize(3, 2) << QString();
    QTest::newRow("header only") << "header only" << false << QSize(3, 2) << QString();
    QTest::newRow("header only, decode failed")
        << "header only" << true << QSize(3, 2) << "Failed to load image";
    QTest::newRow("missing") << "missing" << false << QSize() << "file not found";
}

// The size is the header's or the held image's; the problem is the header's
// refusal, else what a decode of the file as it is found, and nothing
// before a decode.
void TestGImageCache::probeTellsWhatABodyShows()
{
    QFETCH(QString, file);
    QFETCH(bool, decodedFirst);
    QFETCH(QSize, size);
    QFETCH(QString, problem);
    const QString path = m_dir.filePath(QStringLiteral("probed.png"));
    QFile::remove(path);
    if (file == QLatin1String("image")) {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(path));
    } else if (file == QLatin1String("header only")) {
        QFile headerOnly(path);
        QVERIFY(headerOnly.open(QIODevice::WriteOnly));
        headerOnly.write(pngHeaderOnly(QSize(3, 2)));
    }
    GImageCache cache;
    // Held while probed, so that the cache keeps it.
    QImage held;
    if (decodedFirst)
        held = cache.load(path);

    const GImageCache::Probe probe = cache.probe(path);
    QCOMPARE(probe.size, size);
    QVERIFY2(problem.isEmpty() ? probe.problem.isEmpty() : probe.problem.contains(problem),
             qPrintable(probe.problem));
}

void TestGImageCache::budgetFollowsTheMachine()
{
    QVERIFY(GImageCache::machineKeptBytes() >= GImageCache::minimumKeptBytes);
    QCOMPARE(GImageCache::instance().keptBytes(), GImageCache::machineKeptBytes());
}

VELTRANE_TEST_GUILESS_MAIN(TestGImageCache)
#include "tst_gimagecache.moc"
