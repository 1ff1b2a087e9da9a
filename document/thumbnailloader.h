#pragma once

#include "guardedprovider.h"
#include "thumbnail.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

class Element;

// Makes the body list's thumbnails on a thread pool of its own, so that
// painting the list never decodes a sprite on the GUI thread. One job per
// image file (GImageCache::fileKey) serves every body that asks while it
// runs, and decodes through GImageCache, so a body shown at the same time
// shares its decode; the thumbnails made are kept per file for bodies that
// ask later. The pool is small because each job holds a whole sprite. The
// waiting bodies are held through guards, and each body knows the file it
// waits for, so a body that goes or reads another image needs to tell no
// one. A job nobody waits for any more is abandoned: still queued it decodes
// nothing, running it stops reading, so the loader's end never waits for a
// whole decode.
class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    // The side of a thumbnail in pixels; it is shown at half that.
    static constexpr int side = 64;
    static constexpr qreal pixelRatio = 2.0;

    // Null before the application exists and after it has gone.
    static ThumbnailLoader *instance();
    ~ThumbnailLoader() override;

    // True with the thumbnail in made when the file's is made already;
    // otherwise it is made and handed to the body's takeThumbnail.
    bool request(Element *body, const QString &path, Thumbnail *made);
    // Shown while a thumbnail is made: empty, of a thumbnail's size.
    QPixmap placeholder() const { return m_placeholder; }

    // The top-left square of the image's shorter side scaled to side x side,
    // without copying a large image's pixels first; the result owns its
    // pixels, so it outlives the image.
    static QImage scaledCorner(const QImage &image);

private:
    explicit ThumbnailLoader(QObject *parent);
    // Abandons the jobs whose bodies have all gone or wait for other files.
    void dropUnwanted();
    void finish(const QString &key, const QImage &image, const QString &problem,
                const QSize &imageSize);

    // The bodies waiting for one file's thumbnail, and the flag that
    // abandons its job.
    struct Waiting
    {
        QList<GuardedProvider<Element>> bodies;
        std::shared_ptr<std::atomic<bool>> abandoned;
    };

    QThreadPool m_pool;
    QPixmap m_placeholder;
    QCache<QString, Thumbnail> m_made;
    QHash<QString, Waiting> m_waiting;
};
