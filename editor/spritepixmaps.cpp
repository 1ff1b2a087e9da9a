/*
 * Hands out pixmaps of image files: those still in use, those with a decode already held, and
 * otherwise a null pixmap while a worker job runs. The job posts its image through the event loop
 * to finish(), which makes the pixmap, signals and then drops what nobody holds. m_jobs maps a key
 * to its askers and m_asked an asker to its keys, so request(), finish() and forget() have to keep
 * the two in step. Neither table has a lock: they belong to the GUI thread.
 */
#include "spritepixmaps.h"

#include "gimagecache.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Workers add to this from their own threads, hence the atomic; guiThreadCopies changes only in
// pixmapOf(), on the GUI thread.
QAtomicInt conversions;
int guiThreadCopies = 0;

} // namespace

SpritePixmaps *SpritePixmaps::instance()
{
    static QPointer<SpritePixmaps> pixmaps;
    if (!pixmaps && QCoreApplication::instance())
        pixmaps = new SpritePixmaps(QCoreApplication::instance());
    return pixmaps;
}

SpritePixmaps::SpritePixmaps(QObject *parent) : QObject(parent) { }

SpritePixmaps::~SpritePixmaps()
{
    // The jobs post their results to this object: none may outlive it, and
    // none may keep the program waiting for a decode nobody will see.
    for (const Job &job : qAsConst(m_jobs))
        *job.abandoned = true;
    m_workers.finish();
}

int SpritePixmaps::conversionCount()
{
    return conversions.loadRelaxed();
}

int SpritePixmaps::guiThreadCopyCount()
{
    return guiThreadCopies;
}

QPixmap SpritePixmaps::pixmap(const QString &path)
{
    return pictureUnderKey(GImageCache::fileKey(path));
}

QPixmap SpritePixmaps::pictureUnderKey(const QString &key)
{
    const QPixmap shown = m_shown.value(key);
    if (!shown.isNull())
        return shown;
    const QImage image = GImageCache::instance().heldUnderKey(key);
    return image.isNull() ? QPixmap() : pixmapOf(key, image);
}

QPixmap SpritePixmaps::request(const QString &path, const QObject *asker)
{
    // A picture let go since the last request leaves with the budget.
    dropUnshown();
    // The key reads the file's time and size: once a request.
    const QString key = GImageCache::fileKey(path);
    const QPixmap made = pictureUnderKey(key);
    if (!made.isNull())
        return made;
    auto job = m_jobs.find(key);
    if (job == m_jobs.end()) {
        const auto abandoned = std::make_shared<std::atomic<bool>>(false);
        // The lambda shares the flag, so it can still read it after the job has left m_jobs.
        job = m_jobs.insert(key, {abandoned, {}});
        m_workers.start([this, key, path, abandoned] {
            if (*abandoned)
                return;
            const int decodesBefore = GImageCache::decodesOnThisThread();
            const QImage image = GImageCache::instance().load(path, nullptr, abandoned.get());
            if (*abandoned)
                return;
            // The count tells a decode made by this job from a picture the cache had: 4 before and
            // 4 after adds nothing.
            if (!image.isNull() && GImageCache::decodesOnThisThread() != decodesBefore)
                conversions.fetchAndAddRelaxed(1);
            QMetaObject::invokeMethod(
                this, [this, key, image, abandoned] { finish(key, image, abandoned); },
                Qt::QueuedConnection);
        });
    }
    job->askers.insert(asker);
    auto asked = m_asked.find(asker);
    // One connection per asker: the entry stays, even with no keys left, until forget() removes
    // both.
    if (asked == m_asked.end()) {
        asked = m_asked.insert(asker, {});
        connect(asker, &QObject::destroyed, this, [this, asker] { forget(asker); });
    }
    asked->insert(key);
    return QPixmap();
}

void SpritePixmaps::forget(const QObject *asker)
{
    const QSet<QString> keys = m_asked.take(asker);
    disconnect(asker, &QObject::destroyed, this, nullptr);
    for (const QString &key : keys) {
        const auto job = m_jobs.find(key);
        if (job == m_jobs.end())
            continue;
        job->askers.remove(asker);
        if (job->askers.isEmpty()) {
            *job->abandoned = true;
            m_jobs.erase(job);
        }
    }
    dropUnshown();
}

void SpritePixmaps::finish(const QString &key, const QImage &image,
                           const std::shared_ptr<std::atomic<bool>> &abandoned)
{
    const auto job = m_jobs.constFind(key);
    // Once a job is abandoned its key may get a new one. The flag's address tells them apart, so a
    // late result of the old job is not taken for the new one's.
    if (job == m_jobs.constEnd() || job->abandoned != abandoned)
        return;
    // A copy, since erasing the job destroys its set.
    const QSet<const QObject *> askers = job->askers;
    m_jobs.erase(job);
    for (const QObject *asker : askers) {
        const auto asked = m_asked.find(asker);
        if (asked != m_asked.end())
            asked->remove(key);
    }
    // The askers take the picture now, while this still holds the decode.
    if (!image.isNull())
        pixmapOf(key, image);
    Q_EMIT arrived(key);
    dropUnshown();
}

QPixmap SpritePixmaps::pixmapOf(const QString &key, const QImage &image)
{
    // A decode in the pixmap's own format is wrapped, not copied.
    QPixmap pixmap = QPixmap::fromImage(image, Qt::NoOpaqueDetection);
    if (pixmap.toImage().constBits() != image.constBits())
        ++guiThreadCopies;
    m_shown.insert(key, pixmap);
    return pixmap;
}

void SpritePixmaps::dropUnshown()
{
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        // Detached means that m_shown holds the only reference. finish() emits arrived() before
        // this runs, or a new picture would go before an asker could take it.
        if (it->isDetached())
            it = m_shown.erase(it);
        else
            ++it;
    }
    GImageCache::instance().trim();
}
