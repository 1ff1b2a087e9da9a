#include "checkeredbackgroundrect.h"
#include "decodeelsewhere.h"
#include "editortestbench.h"
#include "gimagecache.h"
#include "globalsettings.h"
#include "madevalues.h"
#include "pngheaderonly.h"
#include "shapeeditorscene.h"
#include "spritepixmaps.h"
#include "testmain.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>

using namespace EditorTestBench;

// The sprite scene: the upright image, its checkerboard and the scene rectangle.
class TestShapeEditorScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void imageItems();
    void sceneRectFollowsItems();
    void pictureIsRenewedOnlyWhenTheShownImageChanges_data();
    void pictureIsRenewedOnlyWhenTheShownImageChanges();
    void bodiesOnOneFileShareOnePixmap();
    void pictureComesFromTheWorkers_data();
    void pictureComesFromTheWorkers();
    void shownPictureSharesTheKeptDecode();
    void switchingAwayLeavesThePictureUnwaited();
    void fileThatReadsAgainIsShownAgain();
    void fileChangedWhileShownIsShownAsItIsNow_data();
    void fileChangedWhileShownIsShownAsItIsNow();
    void checkerboardSquares_data();
    void checkerboardSquares();
    void checkerboardColours_data();
    void checkerboardColours();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Exporter> m_exporter;
};

namespace {

struct SpriteSetup
{
    SpriteSetup(Exporter *exporter, const QString &imagePath)
    {
        document.setExporter(exporter);
        body = new Element(&document, QStringLiteral("body"), imagePath);
        document.appendRow(body);
        scene = std::make_unique<ShapeEditorScene>(body);
        if (!picturesArrived())
            qWarning("the scene's picture did not arrive");
    }

    ElementListModel document;
    Element *body;
    std::unique_ptr<ShapeEditorScene> scene;
};

// The colour of square (i, j) of the board, counted from the item's origin
// rightwards and upwards, sampled on an inner 4 x 4 block of its 8 x 8 device
// pixels; invalid when the block is not of one colour.
QColor squareColour(const QImage &grab, const QPoint &origin, int i, int j)
{
    const int left = origin.x() + 8 * i;
    const int bottom = origin.y() - 8 * j;
    const QColor colour = grab.pixelColor(left + 2, bottom - 3);
    for (int dx = 2; dx <= 5; ++dx) {
        for (int dy = 3; dy <= 6; ++dy) {
            if (grab.pixelColor(left + dx, bottom - dy) != colour)
                return QColor();
        }
    }
    return colour;
}

} // namespace

void TestShapeEditorScene::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_exporter = loadExporter(m_dir.path(), QStringLiteral("sprite"), true);
    QVERIFY(m_exporter);
}

void TestShapeEditorScene::cleanup()
{
    GlobalSettings settings;
    settings.remove(QStringLiteral("gridColor1"));
    settings.remove(QStringLiteral("gridColor2"));
}

void TestShapeEditorScene::imageItems()
{
    SpriteSetup setup(m_exporter.get(),
                      writeImage(m_dir.filePath(QStringLiteral("a.png")), QSize(100, 50)));
    const QGraphicsPixmapItem *image = setup.scene->imageItem();
    QCOMPARE(image->pos(), QPointF(0, 50));
    QCOMPARE(image->transform(), QTransform().scale(1, -1));
    QCOMPARE(image->zValue(), -10000.0);
    QCOMPARE(image->data(0).toString(), QStringLiteral("Image: ") + setup.body->currentImageName());
    QCOMPARE(setup.scene->backgroundItem()->size(), QSize(100, 50));
    QCOMPARE(setup.scene->backgroundItem()->zValue(), -20000.0);
    QCOMPARE(setup.scene->sceneRect(), QRectF(-10, -5, 120, 60));
    QCOMPARE(setup.scene->backgroundBrush().color(), QColor(128, 128, 128));
}

void TestShapeEditorScene::sceneRectFollowsItems()
{
    SpriteSetup setup(m_exporter.get(),
                      writeImage(m_dir.filePath(QStringLiteral("b.png")), QSize(100, 50)));
    auto *item = new QGraphicsRectItem(QRectF(90, 10, 40, 10));
    item->setPen(Qt::NoPen);
    setup.scene->addItem(item);
    setup.scene->updateSceneRect();
    QCOMPARE(setup.scene->sceneRect(), QRectF(-40, -5, 180, 60));
}

void TestShapeEditorScene::pictureIsRenewedOnlyWhenTheShownImageChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("renewed");
    QTest::addColumn<QSize>("shownSize");
    QTest::newRow("pixel anchor") << "pixel anchor" << false << QSize(100, 50);
    // Notifies twice.
    QTest::newRow("relative anchor") << "relative anchor" << false << QSize(100, 50);
    QTest::newRow("another image") << "another image" << true << QSize(30, 20);
    QTest::newRow("file rewritten") << "file rewritten" << true << QSize(60, 40);
}

// A picture is converted from the decode only when the file it shows changed:
// an anchor moved converts nothing and keeps the items, so a large sheet
// costs no copy per change.
void TestShapeEditorScene::pictureIsRenewedOnlyWhenTheShownImageChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, renewed);
    QFETCH(QSize, shownSize);
    const QString path = writeImage(m_dir.filePath(change + QStringLiteral(".png")), QSize(100, 50));
    SpriteSetup setup(m_exporter.get(), path);
    const QGraphicsPixmapItem *image = setup.scene->imageItem();
    const QRectF rect = setup.scene->sceneRect();
    const int conversionsBefore = SpritePixmaps::conversionCount();

    if (change == QLatin1String("pixel anchor")) {
        setup.body->setAnchorPointAbs(RangedPoint::fitted(QPointF(10, 10)));
    } else if (change == QLatin1String("relative anchor")) {
        setup.body->setAnchorPointRel(QPointF(0.25, 0.75));
    } else if (change == QLatin1String("another image")) {
        const QString other = writeImage(m_dir.filePath(QStringLiteral("other.png")), shownSize);
        setup.body->addImageFileName(madePath(other));
        setup.body->setCurrentImageName(madePath(other));
    } else {
        // A second later, so that the file's identity surely changes.
        const QDateTime firstSaved = QFileInfo(path).lastModified();
        writeImage(path, shownSize);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(firstSaved.addSecs(1), QFileDevice::FileModificationTime));
        setup.body->notifyObservers();
    }

    QVERIFY(picturesArrived());
    QCOMPARE(SpritePixmaps::conversionCount() - conversionsBefore, renewed ? 1 : 0);
    QCOMPARE(setup.scene->imageItem() != image, renewed);
    QCOMPARE(setup.scene->imageItem()->pixmap().size(), shownSize);
    QCOMPARE(setup.scene->backgroundItem()->size(), shownSize);
    if (!renewed)
        QCOMPARE(setup.scene->sceneRect(), rect);
}

// Bodies that show one file show one pixmap, converted once.
void TestShapeEditorScene::bodiesOnOneFileShareOnePixmap()
{
    const QString path = writeImage(m_dir.filePath(QStringLiteral("shared.png")), QSize(40, 30));
    SpriteSetup setup(m_exporter.get(), path);
    auto *second = new Element(&setup.document, QStringLiteral("second"), path);
    setup.document.appendRow(second);
    const int conversionsBefore = SpritePixmaps::conversionCount();
    const ShapeEditorScene secondScene(second);
    QCOMPARE(SpritePixmaps::conversionCount(), conversionsBefore);
    QCOMPARE(secondScene.imageItem()->pixmap().cacheKey(),
             setup.scene->imageItem()->pixmap().cacheKey());
}

void TestShapeEditorScene::pictureComesFromTheWorkers_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("color");
    QTest::newRow("translucent") << int(QImage::Format_ARGB32) << QColor(0, 0, 255, 128);
    QTest::newRow("opaque") << int(QImage::Format_RGB32) << QColor(Qt::blue);
}

// A body shows at once with the board of its size; its picture is decoded
// and converted by a worker, in the pixmap's own format, so the GUI thread
// neither decodes nor copies pixels, on the first show or the next.
void TestShapeEditorScene::pictureComesFromTheWorkers()
{
    QFETCH(int, format);
    QFETCH(QColor, color);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    QImage image(60, 40, QImage::Format(format));
    image.fill(color);
    const QString path = m_dir.filePath(tag + QStringLiteral("-worker.png"));
    QVERIFY(image.save(path));
    const QString other = writeImage(m_dir.filePath(tag + QStringLiteral("-other.png")), QSize(30, 20));
    ElementListModel document;
    document.setExporter(m_exporter.get());
    auto *body = new Element(&document, QStringLiteral("body"), path);
    body->addImageFileName(madePath(other));
    document.appendRow(body);
    const int decodesHere = GImageCache::decodesOnThisThread();
    const int copiesHere = SpritePixmaps::guiThreadCopyCount();

    const ShapeEditorScene scene(body);
    QVERIFY(scene.imageItem()->pixmap().isNull());
    QCOMPARE(scene.backgroundItem()->size(), QSize(60, 40));
    QCOMPARE(scene.sceneRect(), QRectF(-6, -4, 72, 48));
    QTRY_COMPARE(scene.imageItem()->pixmap().size(), QSize(60, 40));
    QCOMPARE(scene.imageItem()->pos(), QPointF(0, 40));
    QCOMPARE(scene.imageItem()->pixmap().toImage().pixelColor(5, 5), color);
    body->setCurrentImageName(madePath(other));
    QTRY_COMPARE(scene.imageItem()->pixmap().size(), QSize(30, 20));
    body->setCurrentImageName(madePath(path));
    QTRY_COMPARE(scene.imageItem()->pixmap().size(), QSize(60, 40));

    QCOMPARE(GImageCache::decodesOnThisThread(), decodesHere);
    QCOMPARE(SpritePixmaps::guiThreadCopyCount(), copiesHere);
}

// Once shown, a sprite's pixels are held once: the pixmap shares the decode
// the cache keeps, so no decode stays beside it.
void TestShapeEditorScene::shownPictureSharesTheKeptDecode()
{
    const QString path = writeImage(m_dir.filePath(QStringLiteral("held.png")), QSize(50, 20));
    SpriteSetup setup(m_exporter.get(), path);
    const QPixmap shown = setup.scene->imageItem()->pixmap();
    QCOMPARE(shown.size(), QSize(50, 20));
    const QImage kept = GImageCache::instance().held(path);
    QVERIFY(!kept.isNull());
    QVERIFY(shown.toImage().constBits() == kept.constBits());
}

// A body left before its picture has arrived leaves nothing to wait for:
// the job for its picture is dropped, only the shown one stays.
void TestShapeEditorScene::switchingAwayLeavesThePictureUnwaited()
{
    const QString first = writeImage(m_dir.filePath(QStringLiteral("left.png")), QSize(64, 64));
    const QString second = writeImage(m_dir.filePath(QStringLiteral("shown.png")), QSize(32, 16));
    ElementListModel document;
    document.setExporter(m_exporter.get());
    auto *body = new Element(&document, QStringLiteral("body"), first);
    body->addImageFileName(madePath(second));
    document.appendRow(body);
    const ShapeEditorScene scene(body);
    QCOMPARE(SpritePixmaps::instance()->pendingCount(), 1);

    body->setCurrentImageName(madePath(second));
    QCOMPARE(SpritePixmaps::instance()->pendingCount(), 1);
    QTRY_COMPARE(scene.imageItem()->pixmap().size(), QSize(32, 16));
    QCOMPARE(SpritePixmaps::instance()->pendingCount(), 0);
}

// A file caught half-written fails its decode and the body turns red; once
// the file is whole, the next show reads it again.
void TestShapeEditorScene::fileThatReadsAgainIsShownAgain()
{
    const QString path = m_dir.filePath(QStringLiteral("halfwritten.png"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngHeaderOnly(QSize(24, 12)));
    }
    ElementListModel document;
    document.setExporter(m_exporter.get());
    auto *body = new Element(&document, QStringLiteral("body"), path);
    document.appendRow(body);
    {
        const ShapeEditorScene scene(body);
        QTRY_VERIFY(!body->isImageLoaded());
        QVERIFY(picturesArrived());
        QVERIFY(scene.imageItem()->pixmap().isNull());
        QVERIFY(!body->data(Element::imageProblemRole).toString().isEmpty());
    }

    writeImage(path, QSize(24, 12));
    const ShapeEditorScene scene(body);
    QTRY_COMPARE(scene.imageItem()->pixmap().size(), QSize(24, 12));
    QTRY_VERIFY(body->isImageLoaded());
    QVERIFY(body->data(Element::imageProblemRole).toString().isEmpty());
}

void TestShapeEditorScene::fileChangedWhileShownIsShownAsItIsNow_data()
{
    QTest::addColumn<bool>("halfWritten");
    QTest::newRow("half-written, made whole before its picture arrives") << true;
    QTest::newRow("whole, rewritten to its size while shown") << false;
}

// The body keeps its size and state through either change, so it tells the
// scene nothing; the picture that arrives for the file as it was, or a decode
// of the file as it is now (a row's thumbnail), makes the scene ask again.
void TestShapeEditorScene::fileChangedWhileShownIsShownAsItIsNow()
{
    QFETCH(bool, halfWritten);
    const QSize size(24, 12);
    const QString path = m_dir.filePath(halfWritten ? QStringLiteral("madewhole.png")
                                                    : QStringLiteral("rewritten.png"));
    if (halfWritten) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngHeaderOnly(size));
    } else {
        writeImage(path, size);
    }
    ElementListModel document;
    document.setExporter(m_exporter.get());
    auto *body = new Element(&document, QStringLiteral("body"), path);
    document.appendRow(body);
    const ShapeEditorScene scene(body);
    // Half-written, what the worker found arrives after the file has
    // changed; whole, its picture is shown first.
    if (halfWritten)
        QVERIFY(GImageCache::instance().waitForPool(5000));
    else
        QVERIFY(picturesArrived());

    writeImage(path, size, {QRect(0, 0, 4, 4)});
    QVERIFY(picturesArrived());
    decodeElsewhere(path);
    const auto shownCorner = [&] {
        const QImage shown = scene.imageItem()->pixmap().toImage();
        return shown.isNull() ? QStringLiteral("none")
                              : shown.pixelColor(1, 1).name(QColor::HexArgb);
    };
    QTRY_COMPARE(shownCorner(), QStringLiteral("#ff000000"));
    QCOMPARE(scene.imageItem()->pixmap().size(), size);
    QVERIFY(body->isImageLoaded());
}

void TestShapeEditorScene::checkerboardSquares_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("0.5") << 0.5;
    QTest::newRow("1") << 1.0;
    QTest::newRow("2") << 2.0;
}

void TestShapeEditorScene::checkerboardSquares()
{
    QFETCH(double, zoom);

    // The board shows through a transparent image.
    Bench bench(QSize(80, 80), false, QRectF(-16, -16, 112, 112), zoom);
    QVERIFY(bench.isReady());
    const QImage grab = bench.view.viewport()->grab().toImage();
    const QPoint origin = bench.toView(QPointF(0, 0));

    const QColor white(255, 255, 255);
    const QColor grey(196, 196, 196);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            QCOMPARE(squareColour(grab, origin, i, j), (i + j) % 2 == 0 ? white : grey);
    }
}

void TestShapeEditorScene::checkerboardColours_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("default") << QVariant() << QColor(255, 255, 255);
    QTest::newRow("alpha 0 red 255") << QVariant(0x00ff0000u) << QColor(255, 0, 0);
    QTest::newRow("not a number") << QVariant(QStringLiteral("blue")) << QColor(0, 0, 0);
}

void TestShapeEditorScene::checkerboardColours()
{
    QFETCH(QVariant, stored);
    QFETCH(QColor, expected);

    if (stored.isValid())
        GlobalSettings().setValue(QStringLiteral("gridColor1"), stored);
    Bench bench(QSize(80, 80), false, QRectF(-16, -16, 112, 112));
    QVERIFY(bench.isReady());
    const QImage grab = bench.view.viewport()->grab().toImage();
    const QPoint origin = bench.toView(QPointF(0, 0));
    QCOMPARE(squareColour(grab, origin, 0, 0), expected);
    QCOMPARE(squareColour(grab, origin, 1, 0), QColor(196, 196, 196));
}

VELTRANE_TEST_WIDGETS_MAIN(TestShapeEditorScene)
#include "tst_shapeeditorscene.moc"
