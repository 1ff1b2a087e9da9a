/*
 * Checks how GImageLoader turns a file into an image or into a message saying why not. The tests
 * write real images, files that hold only a PNG header, and paths that are no readable file, then
 * pass them to load and often to declaredSize as well. The two must agree on every refusal made
 * before decoding, down to the text of the message. They part only where the header is good and
 * the pixels are missing: declaredSize then gives the size, while load fails.
 */
#include "gimageloader.h"
#include "pngheaderonly.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

class TestGImageLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesBeforeDecoding_data();
    void refusesBeforeDecoding();
    void loadsUpToTheLimit_data();
    void loadsUpToTheLimit();
    void declaredSizeJudgesAsLoadDoes_data();
    void declaredSizeJudgesAsLoadDoes();
    void namesWhyAFileCannotBeRead_data();
    void namesWhyAFileCannotBeRead();
    void abandonedReadGivesNoImage_data();
    void abandonedReadGivesNoImage();

private:
    QString write(const QString &name, const QByteArray &bytes);

    // Shared by all tests and rows of the class, so a file stays until the end unless a later row
    // writes the same name again.
    QTemporaryDir m_dir;
};

QString TestGImageLoader::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure too. The test macros return without a value and so cannot
    // be used in a function that returns a path; qFatal ends the program instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test image");
    return path;
}

// A size above the limit is named as the reason; a header-only file within
// the limit gets as far as decoding and fails there, which shows the size is
// judged first.
void TestGImageLoader::refusesBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    QTest::newRow("declares 16385 x 1")
        << pngHeaderOnly(QSize(16385, 1)) << "is too large: 16385 x 1 pixels, at most 16384";
    QTest::newRow("declares 1 x 16385")
        << pngHeaderOnly(QSize(1, 16385)) << "is too large: 1 x 16385 pixels, at most 16384";
    QTest::newRow("declares 100000 x 100000")
        << pngHeaderOnly(QSize(100000, 100000)) << "is too large: 100000 x 100000 pixels";
    // 16384 is the limit itself, so the size passes and the failure has to come from the missing
    // pixels. One pixel more, as in the first row, is refused for its size.
    QTest::newRow("declares 16384 x 1, no pixels")
        << pngHeaderOnly(QSize(16384, 1)) << "Failed to load image";
    QTest::newRow("not an image") << QByteArray("hello") << "Failed to load image";
}

void TestGImageLoader::refusesBeforeDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = write(QStringLiteral("crafted.png"), bytes);
    // Filled beforehand so that a load that leaves the message alone is noticed.
    QString error = QStringLiteral("untouched");
    QVERIFY(GImageLoader::load(path, &error).isNull());
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(error.contains(path));
}

void TestGImageLoader::loadsUpToTheLimit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("format");
    // The limit holds for each side by itself, so both the width and the height are tried at
    // exactly 16384.
    QTest::newRow("16384 x 1 png") << QSize(16384, 1) << "png";
    QTest::newRow("1 x 16384 png") << QSize(1, 16384) << "png";
    QTest::newRow("jpeg") << QSize(7, 5) << "jpg";
    QTest::newRow("bmp") << QSize(7, 5) << "bmp";
    QTest::newRow("xpm") << QSize(7, 5) << "xpm";
}

void TestGImageLoader::loadsUpToTheLimit()
{
    QFETCH(QSize, size);
    QFETCH(QString, format);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::green);
    // QImage::save picks the format from the suffix. Only the size is compared later, as JPEG
    // keeps neither transparency nor exact colours.
    const QString path = m_dir.filePath(QStringLiteral("real.") + format);
    QVERIFY(image.save(path));
    QString error = QStringLiteral("untouched");
    QCOMPARE(GImageLoader::load(path, &error).size(), size);
    // Success must clear the old text, not just leave it standing.
    QVERIFY(error.isEmpty());
}

// The size alone is refused for the reasons load refuses a file before
// decoding, with the same message; a file whose pixels are missing still
// tells its size.
void TestGImageLoader::declaredSizeJudgesAsLoadDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    QTest::newRow("declares 16385 x 1") << pngHeaderOnly(QSize(16385, 1)) << QSize();
    QTest::newRow("declares 1 x 16385") << pngHeaderOnly(QSize(1, 16385)) << QSize();
    QTest::newRow("not an image") << QByteArray("hello") << QSize();
    QTest::newRow("declares 16384 x 1, no pixels")
        << pngHeaderOnly(QSize(16384, 1)) << QSize(16384, 1);
    QTest::newRow("declares 3 x 2, no pixels") << pngHeaderOnly(QSize(3, 2)) << QSize(3, 2);
}

void TestGImageLoader::declaredSizeJudgesAsLoadDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const QString path = write(QStringLiteral("crafted.png"), bytes);
    QString sizeError = QStringLiteral("untouched");
    QCOMPARE(GImageLoader::declaredSize(path, &sizeError), size);
    QString loadError;
    // No row has pixels, so load fails in each of them, even where declaredSize succeeds.
    QVERIFY(GImageLoader::load(path, &loadError).isNull());
    // For 3 x 2 the size is valid and its message must be empty. For 16385 x 1 the size is the
    // invalid QSize() and both messages must be the same.
    if (size.isValid())
        QVERIFY(sizeError.isEmpty());
    else
        QCOMPARE(sizeError, loadError);

    QString missingError;
    const QString missing = m_dir.filePath(QStringLiteral("missing.png"));
    QCOMPARE(GImageLoader::declaredSize(missing, &missingError), QSize());
    // Reuses loadError, which still holds the message from the load above, so this call has to
    // replace it for the comparison to hold.
    GImageLoader::load(missing, &loadError);
    QCOMPARE(missingError, loadError);
}

// A file that is there but cannot be read is named for what it is, never
// "not found"; a FIFO is never opened, since opening it would block.
void TestGImageLoader::namesWhyAFileCannotBeRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "missing"
                             << "file not found";
    // No branch of the test handles "empty", so the path stays an empty string.
    QTest::newRow("no path") << "empty"
                             << "no file given";
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
    QTest::newRow("FIFO") << "fifo"
                          << "not a regular file";
    QTest::newRow("unreadable") << "unreadable"
                                << "Permission denied";
    // Links are judged by what they lead to, as opening them follows them.
    QTest::newRow("link to a folder") << "link to a folder"
                                      << "it is a folder";
    QTest::newRow("dangling link") << "dangling link"
                                   << "file not found";
}

void TestGImageLoader::namesWhyAFileCannotBeRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString path;
    if (kind == QLatin1String("missing")) {
        path = m_dir.filePath(QStringLiteral("gone.png"));
    } else if (kind == QLatin1String("folder")) {
        path = m_dir.filePath(QStringLiteral("folder.png"));
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("fifo")) {
        path = m_dir.filePath(QStringLiteral("fifo.png"));
        // Mode 0600 lets the owner read, so the refusal can only come from the kind of file, not
        // from its permissions.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("unreadable")) {
        // Permission bits do not stop the superuser from reading, so this row could not fail as
        // expected.
        if (geteuid() == 0)
            QSKIP("the superuser reads every file");
        path = m_dir.filePath(QStringLiteral("locked.png"));
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(path));
        // The file holds a good image and loses only its read permission, which leaves that as the
        // sole reason to fail.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("link to a folder")) {
        const QString folder = m_dir.filePath(QStringLiteral("linked-folder"));
        QVERIFY(QDir().mkpath(folder));
        path = m_dir.filePath(QStringLiteral("folder-link.png"));
        QVERIFY(QFile::link(folder, path));
    } else if (kind == QLatin1String("dangling link")) {
        path = m_dir.filePath(QStringLiteral("dangling.png"));
        // The target is never created. QFile::link makes the link all the same.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nothing.png")), path));
    }
    QString error;
    QVERIFY(GImageLoader::load(path, &error).isNull());
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The comparison minds case: "file not found" from the rows above passes, while the
    // capitalised wording must not appear for any kind of file.
    QVERIFY2(!error.contains(QLatin1String("File not found")), qPrintable(error));
    QString sizeError;
    QCOMPARE(GImageLoader::declaredSize(path, &sizeError), QSize());
    // The size query must give the very same message, whatever the kind of file.
    QCOMPARE(sizeError, error);
}

// An abandoned read stops at the file, so a decoder gets no more bytes and
// the caller a null image with the reason; a read not abandoned decodes.
void TestGImageLoader::abandonedReadGivesNoImage_data()
{
    QTest::addColumn<bool>("abandoned");
    QTest::newRow("abandoned") << true;
    QTest::newRow("going on") << false;
}

void TestGImageLoader::abandonedReadGivesNoImage()
{
    QFETCH(bool, abandoned);
    QImage image(QSize(3, 2), QImage::Format_ARGB32);
    image.fill(Qt::green);
    const QString path = m_dir.filePath(QStringLiteral("abandoned.png"));
    QVERIFY(image.save(path));
    // Set before the call and not changed during it, so the outcome does not depend on timing. The
    // loader gets a pointer, so the flag has to live until load returns.
    const std::atomic<bool> flag(abandoned);
    QString error;
    // One comparison serves both rows: true expects a null image, false a decoded one.
    QCOMPARE(GImageLoader::load(path, &error, &flag).isNull(), abandoned);
    QCOMPARE(error.contains(QLatin1String("abandoned")), abandoned);
}

VELTRANE_TEST_GUI_MAIN(TestGImageLoader)
#include "tst_gimageloader.moc"
