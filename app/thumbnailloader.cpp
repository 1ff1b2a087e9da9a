#include "thumbnailloader.h"

#include "gimagecache.h"
#include "imagedownscale.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Thumbnails kept per file, 16 KiB each.
constexpr int keptThumbnails = 2048;

QPointer<ThumbnailLoader> &theLoader()
{
    static QPointer<ThumbnailLoader> loader;
    return loader;
}

} // namespace

ThumbnailLoader *ThumbnailLoader::instance()
{
    QPointer<ThumbnailLoader> &loader = theLoader();
    if (!loader && QCoreApplication::instance())
        loader = new ThumbnailLoader(QCoreApplication::instance());
    return loader;
}

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent), m_placeholder(side, side), m_made(keptThumbnails)
{
    m_placeholder.fill(Qt::transparent);
    m_placeholder.setDevicePixelRatio(pixelRatio);
}

ThumbnailLoader::~ThumbnailLoader()
{
    // The jobs post their results to this object: none may outlive it, and
    // none may keep the program waiting for a decode nobody will see.
    for (const Waiting &waiting : qAsConst(m_waiting))
        *waiting.abandoned = true;
    m_workers.finish();
}

bool ThumbnailLoader::request(const QString &path, const QObject *asker, const Wanted &wanted,
                              Thumbnail *made)
{
    const QString key = GImageCache::fileKey(path);
    if (const Thumbnail *known = m_made.object(key)) {
        *made = *known;
        return true;
    }
    dropUnwanted();
    auto waiting = m_waiting.find(key);
    if (waiting == m_waiting.end()) {
        const auto abandoned = std::make_shared<std::atomic<bool>>(false);
        waiting = m_waiting.insert(key, {{}, abandoned});
        m_workers.start([this, key, path, abandoned] {
            if (*abandoned)
                return;
            QImage image = GImageCache::instance().load(path, nullptr, abandoned.get());
            if (*abandoned)
                return;
            const QImage thumbnail = image.isNull() ? QImage() : scaledCorner(image);
            image = QImage();
            GImageCache::instance().trim();
            QMetaObject::invokeMethod(
                this, [this, key, thumbnail] { finish(key, thumbnail); }, Qt::QueuedConnection);
        });
    }
    // An entry whose asker has gone may be met by a new one at its address.
    auto &entry = waiting->askers[asker];
    if (!entry.first)
        entry = {asker, wanted};
    return false;
}

void ThumbnailLoader::finish(const QString &key, const QImage &image)
{
    auto *thumbnail = new Thumbnail {QPixmap::fromImage(image)};
    thumbnail->pixmap.setDevicePixelRatio(pixelRatio);
    m_made.insert(key, thumbnail);
    m_waiting.remove(key);
    Q_EMIT made(key);
}

void ThumbnailLoader::dropUnwanted()
{
    for (auto waiting = m_waiting.begin(); waiting != m_waiting.end();) {
        auto &askers = waiting->askers;
        for (auto asker = askers.begin(); asker != askers.end();) {
            if (asker->first && asker->second())
                ++asker;
            else
                asker = askers.erase(asker);
        }
        if (askers.isEmpty()) {
            *waiting->abandoned = true;
            waiting = m_waiting.erase(waiting);
        } else {
            ++waiting;
        }
    }
}

QImage ThumbnailLoader::scaledCorner(const QImage &image)
{
    const int square = qMin(image.width(), image.height());
    QImage corner = image;
    if (image.width() != image.height()) {
        // A view of the square's rows in place; a colour table would need
        // its own copy of the pixels, which are one byte each then.
        corner = image.colorCount() > 0
            ? image.copy(0, 0, square, square)
            : QImage(image.constBits(), square, square, image.bytesPerLine(), image.format());
    }
    // Scaling to the size it has already gives the view itself back, whose
    // pixels go with the image.
    if (square == side)
        return corner.copy();
    return ImageDownscale::scaled(corner, QSize(side, side));
}
