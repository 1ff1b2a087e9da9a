#pragma once

#include "decodejobs.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

// The pictures the editor shows, one per image file, keyed as GImageCache
// keys its decodes. The GUI thread never decodes or converts one: a picture
// not decoded yet is made by a worker, which decodes it through GImageCache
// into the pixmap's own format, so that the pixmap made from it on the GUI
// thread shares its pixels; the workers are GImageCache's decode pool.
// Every body on one file shows the same picture. What nobody shows stays
// only as GImageCache's budget allows. A job that no asker wants any more is
// abandoned, and so is every job when the application ends, so neither a
// switch nor quitting waits for a decode. Owned by the application; GUI
// thread only.
class SpritePixmaps : public QObject
{
    Q_OBJECT

public:
    // Null before the application exists and after it has gone.
    static SpritePixmaps *instance();
    ~SpritePixmaps() override;

    // The file's picture when its pixels are decoded already; else null.
    // Never decodes.
    QPixmap pixmap(const QString &path);
    // The same, and when it is null a worker makes the picture for the asker
    // unless one does already; arrived() follows, whatever the outcome. An
    // asker wants every file it asked for until it forgets them or ends.
    QPixmap request(const QString &path, const QObject *asker);
    void forget(const QObject *asker);
    // Jobs queued or running, so that tests can wait for the workers.
    int pendingCount() const { return m_jobs.size(); }

    // Pictures the workers decoded and converted, so that tests can tell
    // how often pixels are made; and pictures whose pixmap copied its pixels
    // on the GUI thread, which the pixmap's own format avoids.
    static int conversionCount();
    static int guiThreadCopyCount();

Q_SIGNALS:
    // The job for the file with that key (GImageCache::fileKey) ended: its
    // picture is there unless the file does not read.
    void arrived(const QString &fileKey);

private:
    explicit SpritePixmaps(QObject *parent);
    void finish(const QString &key, const QImage &image,
                const std::shared_ptr<std::atomic<bool>> &abandoned);
    // pixmap() for a file whose key is known.
    QPixmap pictureUnderKey(const QString &key);
    // Makes the pixmap of a decode and keeps it while anyone shows it.
    QPixmap pixmapOf(const QString &key, const QImage &image);
    void dropUnshown();

    struct Job
    {
        std::shared_ptr<std::atomic<bool>> abandoned;
        QSet<const QObject *> askers;
    };

    DecodeJobs m_workers;
    QHash<QString, Job> m_jobs;
    QHash<const QObject *, QSet<QString>> m_asked;
    QHash<QString, QPixmap> m_shown;
};
