#include "shapeeditorscene.h"

#include "checkeredbackgroundrect.h"
#include "element.h"
#include "gimagecache.h"
#include "globalsettings.h"
#include "spritepixmaps.h"

#include <QGraphicsPixmapItem>

namespace {

constexpr int squareSize = 8;
constexpr double imageZValue = -10000;
constexpr double backgroundZValue = -20000;
// The part of the image's extent added around it on each side.
constexpr double marginRatio = 0.1;

// Stored colours are ARGB; the alpha is ignored so the board is opaque.
QColor gridColor(const GlobalSettings &settings, const QString &key, uint defaultValue)
{
    return QColor(QRgb(settings.value(key, defaultValue).toUInt()));
}

} // namespace

ShapeEditorScene::ShapeEditorScene(Element *body) : m_body(body)
{
    m_body->addObserver(this);
    updateImage();
    setBackgroundBrush(QColor(128, 128, 128));
}

ShapeEditorScene::~ShapeEditorScene()
{
    if (m_body)
        m_body->removeObserver(this);
}

void ShapeEditorScene::handleActivated(ShapeHandle *) { }

void ShapeEditorScene::handleDeactivated(ShapeHandle *) { }

void ShapeEditorScene::observableChanged(Observable *)
{
    if (shownFileKey() != m_shownFileKey)
        updateImage();
}

QString ShapeEditorScene::shownFileKey() const
{
    return GImageCache::fileKey(m_body->currentImageName());
}

void ShapeEditorScene::updateImage()
{
    // Taking the pixmap may find the file's size changed, which the body
    // announces: this picture is the answer already.
    m_shownFileKey = shownFileKey();
    SpritePixmaps *pixmaps = SpritePixmaps::instance();
    const QPixmap pixmap = pixmaps ? pixmaps->pixmap(m_body) : QPixmap();
    delete m_imageItem;
    delete m_backgroundItem;

    m_imageItem = new QGraphicsPixmapItem(pixmap);
    m_imageItem->setData(0, QStringLiteral("Image: ") + m_body->currentImageName());
    m_imageItem->setZValue(imageZValue);
    m_imageItem->setTransform(QTransform().scale(1, -1));
    m_imageItem->setPos(0, m_imageItem->boundingRect().height());
    addItem(m_imageItem);

    m_backgroundItem = new CheckeredBackgroundRect(pixmap.size(), squareSize);
    const GlobalSettings settings;
    const QColor color2 = gridColor(settings, QStringLiteral("gridColor2"), 0xffc4c4c4);
    const QColor color1 = gridColor(settings, QStringLiteral("gridColor1"), 0xffffffff);
    m_backgroundItem->setColors(color1, color2);
    m_backgroundItem->setZValue(backgroundZValue);
    addItem(m_backgroundItem);

    updateSceneRect();
}

void ShapeEditorScene::updateSceneRect()
{
    const QRectF image = m_imageItem ? m_imageItem->boundingRect() : QRectF();
    const QRectF all = itemsBoundingRect();
    const double marginX = qMax(all.right() - image.right(), image.left() - all.left())
                           + marginRatio * image.width();
    const double marginY = qMax(all.bottom() - image.bottom(), image.top() - all.top())
                           + marginRatio * image.height();
    setSceneRect(image.x() - marginX, image.y() - marginY, image.width() + 2 * marginX,
                 image.height() + 2 * marginY);
}
