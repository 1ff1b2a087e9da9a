#include "spritepixmaps.h"

#include "element.h"
#include "gimagecache.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

int conversions = 0;

} // namespace

SpritePixmaps *SpritePixmaps::instance()
{
    static QPointer<SpritePixmaps> pixmaps;
    if (!pixmaps && QCoreApplication::instance())
        pixmaps = new SpritePixmaps(QCoreApplication::instance());
    return pixmaps;
}

SpritePixmaps::SpritePixmaps(QObject *parent) : QObject(parent), m_pixmaps(keptBytes) { }

int SpritePixmaps::conversionCount()
{
    return conversions;
}

QPixmap SpritePixmaps::pixmap(const Element *body)
{
    const QString key = GImageCache::fileKey(body->currentImageName());
    QPixmap pixmap = m_pixmaps.find(key);
    if (!pixmap.isNull())
        return pixmap;
    const QImage image = body->image();
    if (image.isNull())
        return pixmap;
    ++conversions;
    pixmap = QPixmap::fromImage(image);
    m_pixmaps.insert(key, pixmap);
    return pixmap;
}
