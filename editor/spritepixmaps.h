#pragma once

#include "bytebudgetcache.h"

#include <QObject>
#include <QPixmap>
#include <QString>

class Element;

// The pixmaps the editor shows, one per image file, keyed as GImageCache
// keys its decodes: every body on one file shows the same pixmap, converted
// once. The pixmaps nobody shows stay within a budget of bytes. Owned by the
// application, so none outlives it; GUI thread only.
class SpritePixmaps : public QObject
{
    Q_OBJECT

public:
    // The pixmaps kept of files no scene shows: a few large sprites.
    static constexpr qint64 keptBytes = qint64(256) * 1024 * 1024;

    // Null before the application exists and after it has gone.
    static SpritePixmaps *instance();

    // The pixmap of the body's current image, converted from its decode
    // only when the file has none yet; null when the image does not load.
    QPixmap pixmap(const Element *body);
    // Conversions made, so that tests can tell how often pixels are copied.
    static int conversionCount();

private:
    explicit SpritePixmaps(QObject *parent);

    ByteBudgetCache<QPixmap> m_pixmaps;
};
