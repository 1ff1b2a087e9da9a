#pragma once

#include "decodejobs.h"
#include "thumbnail.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

// Makes the body list's thumbnails on GImageCache's decode pool, so that
// painting the list never decodes a sprite on the GUI thread. One job per
// image file (GImageCache::fileKey) serves every asker while it runs, and
// decodes through GImageCache, so a body shown at the same time shares its
// decode; the thumbnails made are kept per file for later askers, and made()
// announces each. Each asker leaves a test of whether it still wants the file, so an asker
// that goes needs to tell no one: a job nobody wants any more is abandoned,
// still queued it decodes nothing, running it stops reading, so the
// loader's end never waits for a whole decode.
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

    // Whether an asker still wants the thumbnail it asked for.
    using Wanted = std::function<bool()>;

    // True with the thumbnail in made when the file's is made already;
    // otherwise it is made, unless no asker wants it by its turn, and made()
    // announces it. An asker's first test for a file is kept while it lives.
    bool request(const QString &path, const QObject *asker, const Wanted &wanted, Thumbnail *made);
    // Shown while a thumbnail is made: empty, of a thumbnail's size.
    QPixmap placeholder() const { return m_placeholder; }

    // The top-left square of the image's shorter side scaled to side x side,
    // without copying a large image's pixels first; the result owns its
    // pixels, so it outlives the image.
    static QImage scaledCorner(const QImage &image);

Q_SIGNALS:
    // The thumbnail of the file with that key (GImageCache::fileKey) is made.
    void made(const QString &fileKey);

private:
    explicit ThumbnailLoader(QObject *parent);
    // Abandons the jobs that no asker wants any more.
    void dropUnwanted();
    void finish(const QString &key, const QImage &image);

    // The askers waiting for one file's thumbnail, and the flag that
    // abandons its job.
    struct Waiting
    {
        QHash<const QObject *, std::pair<QPointer<const QObject>, Wanted>> askers;
        std::shared_ptr<std::atomic<bool>> abandoned;
    };

    DecodeJobs m_workers;
    QPixmap m_placeholder;
    QCache<QString, Thumbnail> m_made;
    QHash<QString, Waiting> m_waiting;
};
