#include "checkeredbackgroundrect.h"
#include "editortestbench.h"
#include "globalsettings.h"
#include "shapeeditorscene.h"
#include "testmain.h"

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
    void anchorChangeRebuildsImage();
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

void TestShapeEditorScene::anchorChangeRebuildsImage()
{
    SpriteSetup setup(m_exporter.get(),
                      writeImage(m_dir.filePath(QStringLiteral("c.png")), QSize(100, 50)));
    const QList<QGraphicsItem *> before = setup.scene->items();
    const QRectF rect = setup.scene->sceneRect();

    setup.body->setAnchorPointAbs(QPointF(10, 10));
    QCOMPARE(setup.scene->items().size(), before.size());
    QVERIFY(!before.contains(setup.scene->imageItem()));
    QVERIFY(!before.contains(setup.scene->backgroundItem()));
    QCOMPARE(setup.scene->imageItem()->zValue(), -10000.0);
    QCOMPARE(setup.scene->backgroundItem()->zValue(), -20000.0);
    QCOMPARE(setup.scene->sceneRect(), rect);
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
