#include "gimagecache.h"

#include "gimageloader.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

QAtomicInt decodes;
thread_local int decodesHere = 0;

} // namespace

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

QImage GImageCache::load(const QString &path, QString *errorMessage)
{
    const QString key = fileKey(path);
    QMutexLocker locker(&m_mutex);
    while (m_decoding.contains(key))
        m_decoded.wait(&m_mutex);
    dropUnheld();
    const auto held = m_images.constFind(key);
    if (held != m_images.constEnd()) {
        if (errorMessage)
            errorMessage->clear();
        return *held;
    }
    m_decoding.insert(key);
    locker.unlock();
    decodes.fetchAndAddRelaxed(1);
    ++decodesHere;
    QImage image = GImageLoader::load(path, errorMessage);
    image.setDevicePixelRatio(1.0);
    locker.relock();
    m_decoding.remove(key);
    if (!image.isNull())
        m_images.insert(key, image);
    m_decoded.wakeAll();
    return image;
}

void GImageCache::trim()
{
    const QMutexLocker locker(&m_mutex);
    dropUnheld();
}

void GImageCache::dropUnheld()
{
    for (auto it = m_images.begin(); it != m_images.end();) {
        if (it->isDetached())
            it = m_images.erase(it);
        else
            ++it;
    }
}
