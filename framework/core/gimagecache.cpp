#include "gimagecache.h"

#include "gimageloader.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

QAtomicInt decodes;
QAtomicInt abandonedDecodes;
thread_local int decodesHere = 0;

} // namespace

GImageCache::GImageCache(qint64 keptBytes) : m_images(keptBytes) { }

GImageCache &GImageCache::instance()
{
    static GImageCache cache;
    return cache;
}

QString GImageCache::fileKey(const QString &path)
{
    const QFileInfo info(path);
    return QStringLiteral("%1\n%2\n%3")
        .arg(info.absoluteFilePath())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size());
}

int GImageCache::decodeCount()
{
    return decodes.loadRelaxed();
}

int GImageCache::decodesOnThisThread()
{
    return decodesHere;
}

int GImageCache::abandonedCount()
{
    return abandonedDecodes.loadRelaxed();
}

QImage GImageCache::load(const QString &path, QString *errorMessage,
                         const std::atomic<bool> *abandoned)
{
    const QString key = fileKey(path);
    QMutexLocker locker(&m_mutex);
    while (m_decoding.contains(key))
        m_decoded.wait(&m_mutex);
    const QImage held = m_images.find(key);
    if (!held.isNull()) {
        if (errorMessage)
            errorMessage->clear();
        return held;
    }
    m_decoding.insert(key);
    locker.unlock();
    decodes.fetchAndAddRelaxed(1);
    ++decodesHere;
    QImage image = GImageLoader::load(path, errorMessage, abandoned);
    image.setDevicePixelRatio(1.0);
    if (abandoned && *abandoned)
        abandonedDecodes.fetchAndAddRelaxed(1);
    locker.relock();
    m_decoding.remove(key);
    if (!image.isNull())
        m_images.insert(key, image);
    m_decoded.wakeAll();
    return image;
}

QSize GImageCache::size(const QString &path, QString *errorMessage)
{
    {
        const QMutexLocker locker(&m_mutex);
        const QImage held = m_images.find(fileKey(path));
        if (!held.isNull()) {
            if (errorMessage)
                errorMessage->clear();
            return held.size();
        }
    }
    return GImageLoader::declaredSize(path, errorMessage);
}

void GImageCache::trim()
{
    const QMutexLocker locker(&m_mutex);
    m_images.trim();
}
