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
    if (SpritePixmaps *pixmaps = SpritePixmaps::instance())
        connect(pixmaps, &SpritePixmaps::arrived, this, &ShapeEditorScene::pictureArrived);
    connect(GImageCache::decodes(), &GImageDecodes::decoded, this,
            [this](const QString &, const QString &fileKey) { fileDecoded(fileKey); });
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
    m_shownFileKey = shownFileKey();
    // The picture shown so far and the one asked for before are not wanted
    // any more: the items go first, so that the picture can leave with the
    // budget when no other scene shows it.
    delete m_imageItem;
    m_imageItem = nullptr;
    delete m_backgroundItem;
    m_backgroundItem = nullptr;
    QPixmap pixmap;
    if (SpritePixmaps *pixmaps = SpritePixmaps::instance()) {
        pixmaps->forget(this);
        pixmap = pixmaps->request(m_body->currentImageName(), this);
    }
    showPicture(pixmap);
}

void ShapeEditorScene::pictureArrived(const QString &fileKey)
{
    if (!m_body || fileKey != m_shownFileKey)
        return;
    if (shownFileKey() != m_shownFileKey) {
        updateImage();
        return;
    }
    // A file that does not read stays without a picture; its body says why.
    showPicture(SpritePixmaps::instance()->pixmap(m_body->currentImageName()));
}

void ShapeEditorScene::fileDecoded(const QString &fileKey)
{
    // Whoever decoded the file as it is now (a row's thumbnail, say), the
    // picture asked for before is of an older file.
    if (m_body && fileKey != m_shownFileKey && fileKey == shownFileKey())
        updateImage();
}

void ShapeEditorScene::showPicture(const QPixmap &pixmap)
{
    delete m_imageItem;
    delete m_backgroundItem;
    QSize size = pixmap.size();
    if (pixmap.isNull() && m_body->isImageLoaded())
        size = m_body->imageSize();

    m_imageItem = new QGraphicsPixmapItem(pixmap);
    m_imageItem->setData(0, QStringLiteral("Image: ") + m_body->currentImageName());
    m_imageItem->setZValue(imageZValue);
    m_imageItem->setTransform(QTransform().scale(1, -1));
    m_imageItem->setPos(0, size.height());
    addItem(m_imageItem);

    m_backgroundItem = new CheckeredBackgroundRect(size, squareSize);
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
    // The board covers the image, or its place while the picture is on its way.
    const QRectF image = m_backgroundItem ? m_backgroundItem->boundingRect() : QRectF();
    const QRectF all = itemsBoundingRect();
    const double marginX = qMax(all.right() - image.right(), image.left() - all.left())
                           + marginRatio * image.width();
    const double marginY = qMax(all.bottom() - image.bottom(), image.top() - all.top())
                           + marginRatio * image.height();
    setSceneRect(image.x() - marginX, image.y() - marginY, image.width() + 2 * marginX,
                 image.height() + 2 * marginY);
}
