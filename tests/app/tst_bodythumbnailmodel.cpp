#include "bodythumbnailmodel.h"
#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "gimagecache.h"
#include "pngheaderonly.h"
#include "spritepixmaps.h"
#include "testmain.h"
#include "thumbnailloader.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace DocumentTestSupport;

namespace {

// The largest resident size the process has had so far.
qint64 peakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

// The body list's thumbnails: made once per file off the GUI thread, their
// decodes told to the bodies queued (red rows, sizes found), abandoned when
// nobody wants them.
class TestBodyThumbnailModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void addedFilesAreDecodedOnceForThumbnailAndShow();
    void decodeOfAnotherSizeResizesEveryBodyOnTheFile();
    void quittingAbandonsTheRunningThumbnailDecode();
    void canvasAndThumbnailsDecodeOnOnePoolWithinTheBudget_data();
    void canvasAndThumbnailsDecodeOnOnePoolWithinTheBudget();
    void thumbnailDecodesTheFileAsItIsNow_data();
    void thumbnailDecodesTheFileAsItIsNow();
    void thumbnailsOfBodiesGoneBeforeTheirTurnAreNotDecoded();
    void bodiesNamingOneFileApartShareItsThumbnail();
    void readingRowsWritesNothing();
    void thumbnailOfImage();
    void thumbnailOfMissingImage();
    void thumbnailOfThinImage_data();
    void thumbnailOfThinImage();

private:
    void newModel();
    QString image(const QString &name, const QSize &size, const QColor &color = Qt::red);
    // Appends the body to the document.
    Element *add(Element *body);
    QVariant rowData(const Element &body, int role) const;
    // The body's thumbnail once the loader has made it; null when it is not.
    QPixmap madeThumbnail(const Element &body, qint64 before = 0) const;

    QTemporaryDir m_dir;
    ElementListModel *m_model = nullptr;
    BodyThumbnailModel m_thumbnails {nullptr};
};

void TestBodyThumbnailModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestBodyThumbnailModel::cleanup()
{
    m_thumbnails.setSourceModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

void TestBodyThumbnailModel::newModel()
{
    cleanup();
    m_model = new ElementListModel;
    m_thumbnails.setSourceModel(m_model);
}

QString TestBodyThumbnailModel::image(const QString &name, const QSize &size, const QColor &color)
{
    return writeImage(m_dir.filePath(name), size, color);
}

Element *TestBodyThumbnailModel::add(Element *body)
{
    m_model->appendRow(body);
    return body;
}

QVariant TestBodyThumbnailModel::rowData(const Element &body, int role) const
{
    return m_thumbnails.mapFromSource(body.index()).data(role);
}

QPixmap TestBodyThumbnailModel::madeThumbnail(const Element &body, qint64 before) const
{
    const qint64 placeholder = ThumbnailLoader::instance()->placeholder().cacheKey();
    const auto thumbnail = [&] { return rowData(body, Qt::DecorationRole).value<QPixmap>(); };
    const bool made = QTest::qWaitFor([&] {
        const qint64 key = thumbnail().cacheKey();
        return key != placeholder && key != before;
    });
    return made ? thumbnail() : QPixmap();
}

// Added bodies make their thumbnails, then are shown one after the other:
// the decode a thumbnail made is the one shown, so each file is decoded once.
void TestBodyThumbnailModel::addedFilesAreDecodedOnceForThumbnailAndShow()
{
    newModel();
    const int files = 3;
    QList<Element *> added;
    const int decodesBefore = GImageCache::decodeCount();
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("added%1").arg(i);
        added << add(
            new Element(m_model, name, image(name + QStringLiteral(".png"), QSize(64, 64))));
    }
    for (const Element *body : qAsConst(added))
        QVERIFY(!madeThumbnail(*body).isNull());
    for (const Element *body : qAsConst(added))
        QVERIFY(!body->image().isNull());
    QCOMPARE(GImageCache::decodeCount() - decodesBefore, files);
}

// A file replaced on disk by one of another size: the first decode of it
// gives every body on the file the new size at once, as loading an image
// does (observers told, rows changed, thumbnails renewed, the document
// modified), and every body shows the one image.
void TestBodyThumbnailModel::decodeOfAnotherSizeResizesEveryBodyOnTheFile()
{
    newModel();
    const QString path = image(QStringLiteral("replaced.png"), QSize(16, 16), Qt::red);
    auto *shown = new Element(m_model, QStringLiteral("shown"), path);
    auto *other = new Element(m_model, QStringLiteral("other"), path);
    auto *elsewhere = new Element(m_model, QStringLiteral("elsewhere"),
                                  image(QStringLiteral("elsewhere.png"), QSize(16, 16)));
    for (Element *body : {shown, other, elsewhere})
        m_model->appendRow(body);
    const QPixmap before = madeThumbnail(*other);
    m_model->setModified(false);
    CountingObserver shownObserver;
    CountingObserver otherObserver;
    shown->addObserver(&shownObserver);
    other->addObserver(&otherObserver);
    QSignalSpy rowsChanged(m_model, &QStandardItemModel::itemChanged);

    image(QStringLiteral("replaced.png"), QSize(32, 8), Qt::blue);
    QCOMPARE(shown->image().size(), QSize(32, 8));

    // The decode's outcome arrives queued.
    for (Element *body : {shown, other})
        QTRY_COMPARE(body->imageSize(), QSize(32, 8));
    QCOMPARE(elsewhere->imageSize(), QSize(16, 16));
    QVERIFY(shownObserver.changes > 0);
    QVERIFY(otherObserver.changes > 0);
    QCOMPARE(rowsChanged.count(), 2);
    QVERIFY(m_model->isModified());
    QCOMPARE(other->image().cacheKey(), shown->image().cacheKey());
    const QImage renewed = madeThumbnail(*other, before.cacheKey()).toImage();
    QCOMPARE(QColor(renewed.pixel(10, 10)), QColor(Qt::blue));
    QCOMPARE(m_model->undoStack()->count(), 0);
}

// The program's end abandons a thumbnail decode under way: the decode stops
// at its next read instead of keeping the ending process alive until the
// whole sprite is read.
void TestBodyThumbnailModel::quittingAbandonsTheRunningThumbnailDecode()
{
    newModel();
    // Large enough that its decode is still reading when the loader goes.
    QImage large(8192, 8192, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    const QString path = m_dir.filePath(QStringLiteral("large.png"));
    QVERIFY(large.save(path));
    large = QImage();
    Element &element = *add(new Element(m_model, QStringLiteral("large"), path));
    const int decodesBefore = GImageCache::decodeCount();
    const int abandonedBefore = GImageCache::abandonedCount();
    rowData(element, Qt::DecorationRole);
    QTRY_COMPARE(GImageCache::decodeCount(), decodesBefore + 1);
    delete ThumbnailLoader::instance();
    QCOMPARE(GImageCache::abandonedCount(), abandonedBefore + 1);
}

void TestBodyThumbnailModel::canvasAndThumbnailsDecodeOnOnePoolWithinTheBudget_data()
{
    QTest::addColumn<int>("spritesOfBudget");
    QTest::addColumn<int>("mostAtOnce");
    QTest::newRow("two sprites' worth") << 2 << GImageCache::decodesAtOnce;
    QTest::newRow("one sprite's worth") << 1 << 1;
}

// Pictures for the canvas and thumbnails asked for together decode on one
// pool, never more at once than its limit, and the bytes of the decodes in
// flight stay within the cache's budget.
void TestBodyThumbnailModel::canvasAndThumbnailsDecodeOnOnePoolWithinTheBudget()
{
    QFETCH(int, spritesOfBudget);
    QFETCH(int, mostAtOnce);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).left(3);
    // Large enough that decodes started together overlap.
    const QSize size(2048, 2048);
    const qint64 spriteBytes = qint64(size.width()) * size.height() * 4;
    const qint64 budget = spritesOfBudget * spriteBytes;
    GImageCache &cache = GImageCache::instance();
    const qint64 budgetBefore = cache.keptBytes();
    const auto restoreBudget = qScopeGuard([&] { cache.setKeptBytes(budgetBefore); });
    cache.setKeptBytes(budget);
    newModel();
    const int perSide = 3;
    QList<Element *> listed;
    QStringList shown;
    for (int i = 0; i < perSide; ++i) {
        const QString name = QStringLiteral("%1listed%2").arg(tag).arg(i);
        listed << add(new Element(m_model, name, image(name + QStringLiteral(".png"), size)));
        shown << image(QStringLiteral("%1shown%2.png").arg(tag).arg(i), size);
    }
    cache.resetPeakDecoding();

    QObject canvas;
    for (int i = 0; i < perSide; ++i) {
        rowData(*listed.at(i), Qt::DecorationRole);
        SpritePixmaps::instance()->request(shown.at(i), &canvas);
    }
    for (const Element *body : qAsConst(listed))
        QVERIFY(!madeThumbnail(*body).isNull());
    QTRY_COMPARE(SpritePixmaps::instance()->pendingCount(), 0);

    const GImageCache::Peak peak = cache.peakDecoding();
    QVERIFY2(peak.decodes >= 1 && peak.decodes <= mostAtOnce,
             qPrintable(QString::number(peak.decodes)));
    QVERIFY2(peak.bytes <= budget, qPrintable(QString::number(peak.bytes)));
}

void TestBodyThumbnailModel::thumbnailDecodesTheFileAsItIsNow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("headerOnly");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("problem");
    QTest::newRow("larger") << QSize(8, 6) << false << true << QString();
    QTest::newRow("beyond the limit")
        << QSize(Element::maximumImageSide + 1, 1) << true << false << "too large";
    QTest::newRow("pixels broken") << QSize(4, 4) << true << false << "Failed to load image";
}

// The file changed between reading its header and the thumbnail's decode:
// the decode settles whether the pixels load, with the limit on the size
// checked again, and a size it found is stored as a decode for the editor
// stores it.
void TestBodyThumbnailModel::thumbnailDecodesTheFileAsItIsNow()
{
    QFETCH(QSize, size);
    QFETCH(bool, headerOnly);
    QFETCH(bool, loads);
    QFETCH(QString, problem);
    newModel();
    const QString path = image(QStringLiteral("changed.png"), QSize(4, 4));
    Element &element = *add(new Element(m_model, QStringLiteral("changed"), path));
    if (headerOnly) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pngHeaderOnly(size));
    } else {
        image(QStringLiteral("changed.png"), size);
    }
    QVERIFY(!madeThumbnail(element).isNull());
    QCOMPARE(rowData(element, Qt::ForegroundRole).isValid(), !loads);
    QVERIFY(rowData(element, Qt::ToolTipRole).toString().contains(problem));
    QCOMPARE(element.isImageLoaded(), loads);
    QCOMPARE(element.imageSize(), loads ? size : QSize(4, 4));
}

// Bodies that go while their thumbnails wait their turn cost no decode: a
// document closed at once leaves the loader free for the next one.
void TestBodyThumbnailModel::thumbnailsOfBodiesGoneBeforeTheirTurnAreNotDecoded()
{
    newModel();
    const int bodies = 40;
    for (int i = 0; i < bodies; ++i) {
        const QString name = QStringLiteral("gone%1").arg(i);
        add(new Element(m_model, name, image(name + QStringLiteral(".png"), QSize(512, 512))));
    }
    const int decodesBefore = GImageCache::decodeCount();
    for (int row = 0; row < bodies; ++row)
        m_thumbnails.index(row, 0).data(Qt::DecorationRole);
    m_model->removeRows(0, bodies);
    // The pool takes its jobs in turn: once a later one is done, those
    // before it are done or skipped.
    Element &later = *add(new Element(m_model, QStringLiteral("later"),
                                      image(QStringLiteral("later.png"), QSize(4, 4))));
    QVERIFY(!madeThumbnail(later).isNull());
    const int decoded = GImageCache::decodeCount() - decodesBefore;
    QVERIFY2(decoded < bodies / 2, qPrintable(QString::number(decoded)));
}

// Bodies that name one file in two ways wait for one decode, and each
// shows the thumbnail it brings.
void TestBodyThumbnailModel::bodiesNamingOneFileApartShareItsThumbnail()
{
    newModel();
    const QString path = image(QStringLiteral("spelt.png"), QSize(8, 8));
    Element &first = *add(new Element(m_model, QStringLiteral("first"), path));
    Element &second = *add(new Element(m_model, QStringLiteral("second"),
                                       m_dir.filePath(QStringLiteral("./spelt.png"))));
    const int decodesBefore = GImageCache::decodeCount();
    rowData(first, Qt::DecorationRole);
    const QPixmap thumbnail = madeThumbnail(second);
    QVERIFY(!thumbnail.isNull());
    QCOMPARE(madeThumbnail(first).cacheKey(), thumbnail.cacheKey());
    QCOMPARE(GImageCache::decodeCount(), decodesBefore + 1);
}

// A body added on a file whose thumbnail's decode failed already is red at
// once; reading its row, as a view's paint does, changes nothing in the
// document, whatever the loader holds.
void TestBodyThumbnailModel::readingRowsWritesNothing()
{
    newModel();
    const QString path = m_dir.filePath(QStringLiteral("broken.png"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pngHeaderOnly(QSize(5, 5)));
    }
    Element &first = *add(new Element(m_model, QStringLiteral("first"), path));
    QVERIFY(!madeThumbnail(first).isNull());
    QTRY_VERIFY(!first.isImageLoaded());

    Element &later = *add(new Element(m_model, QStringLiteral("later"), path));
    m_model->setModified(false);
    QSignalSpy itemsChanged(m_model, &QStandardItemModel::itemChanged);
    QSignalSpy rowsChanged(&m_thumbnails, &QAbstractItemModel::dataChanged);
    for (const int role : {Qt::DecorationRole, Qt::ForegroundRole, Qt::ToolTipRole})
        rowData(later, role);
    QCOMPARE(itemsChanged.count(), 0);
    QCOMPARE(rowsChanged.count(), 0);
    QVERIFY(!m_model->isModified());
    QVERIFY(rowData(later, Qt::ForegroundRole).isValid());
    QVERIFY(rowData(later, Qt::ToolTipRole).toString().contains(QLatin1String("Failed to load")));
}

void TestBodyThumbnailModel::thumbnailOfImage()
{
    newModel();
    // A wide image: the height becomes 64 and the left square is kept.
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            wide.setPixel(x, y, qRgb(0, 255, 0));
    const QString path = m_dir.filePath(QStringLiteral("wide.png"));
    QVERIFY(wide.save(path));
    Element &element = *add(new Element(m_model, QStringLiteral("wide"), path));
    const QPixmap thumbnail = madeThumbnail(element);
    QCOMPARE(thumbnail.size(), QSize(64, 64));
    QCOMPARE(thumbnail.devicePixelRatio(), 2.0);
    const QImage pixels = thumbnail.toImage();
    QCOMPARE(QColor(pixels.pixel(10, 32)), QColor(0, 255, 0));
    QCOMPARE(rowData(element, Qt::DecorationRole).value<QPixmap>().cacheKey(),
             thumbnail.cacheKey());

    // A new image resets the cached thumbnail.
    element.addImageFileNameDirect(
        ProjectPath::fitted(image(QStringLiteral("blue.png"), QSize(10, 10), Qt::blue)));
    element.setCurrentImageNameDirect(
        ProjectPath::fitted(m_dir.filePath(QStringLiteral("blue.png"))));
    const QImage blue = madeThumbnail(element, thumbnail.cacheKey()).toImage();
    QCOMPARE(QColor(blue.pixel(10, 32)), QColor(Qt::blue));
}

void TestBodyThumbnailModel::thumbnailOfMissingImage()
{
    newModel();
    Element &element = *add(new Element(m_model));
    const QPixmap thumbnail = rowData(element, Qt::DecorationRole).value<QPixmap>();
    QVERIFY(!thumbnail.isNull());
    QCOMPARE(thumbnail.size() / thumbnail.devicePixelRatio(), QSize(32, 32));
    bool drawn = false;
    const QImage pixels = thumbnail.toImage();
    for (int y = 0; y < pixels.height() && !drawn; ++y)
        for (int x = 0; x < pixels.width() && !drawn; ++x)
            drawn = qAlpha(pixels.pixel(x, y)) != 0;
    QVERIFY(drawn);
}

void TestBodyThumbnailModel::thumbnailOfThinImage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1 x 16384") << QSize(1, 16384);
    QTest::newRow("16384 x 1") << QSize(16384, 1);
    QTest::newRow("3 x 16384") << QSize(3, 16384);
    // A shorter side of the thumbnail's own size needs no scaling.
    QTest::newRow("64 x 100") << QSize(64, 100);
    QTest::newRow("100 x 64") << QSize(100, 64);
}

// The thumbnail shows the top-left square of the shorter side, and costs
// memory in proportion to itself: scaling a 1 x 16384 sprite before cutting
// would first build a 64 x 1048576 image (256 MiB).
void TestBodyThumbnailModel::thumbnailOfThinImage()
{
    QFETCH(QSize, size);
    newModel();
    QImage thin(size, QImage::Format_ARGB32);
    thin.fill(Qt::blue);
    const int side = qMin(size.width(), size.height());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            thin.setPixel(x, y, qRgb(0, 255, 0));
    const QString path = m_dir.filePath(QStringLiteral("thin.png"));
    QVERIFY(thin.save(path));
    // Nothing but the thumbnail's job holds the decoded pixels.
    Element &element = *add(new Element(m_model, QStringLiteral("thin"), path));

    const qint64 peakBefore = peakResidentBytes();
    const QPixmap thumbnail = madeThumbnail(element);
    QVERIFY2(
        peakResidentBytes() - peakBefore < 64 * 1024 * 1024,
        qPrintable(QStringLiteral("peak grew by %1 bytes").arg(peakResidentBytes() - peakBefore)));
    QVERIFY(element.isImageLoaded());
    QCOMPARE(thumbnail.size(), QSize(64, 64));
    QCOMPARE(thumbnail.devicePixelRatio(), 2.0);
    const QImage pixels = thumbnail.toImage();
    QCOMPARE(QColor(pixels.pixel(0, 0)), QColor(0, 255, 0));
    QCOMPARE(QColor(pixels.pixel(63, 63)), QColor(0, 255, 0));
}

VELTRANE_TEST_GUI_MAIN(TestBodyThumbnailModel)
#include "tst_bodythumbnailmodel.moc"
