#pragma once

#include "bytebudgetcache.h"

#include <QImage>
#include <QMutex>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWaitCondition>

#include <atomic>

// One decode per image file for the whole program, shared by everyone who
// holds it: a file (path, modification time and size) decoded while another
// holder still has its image gives that same image. Beside the images others
// hold, the cache keeps the ones used last up to a budget of bytes, so that
// going back and forth between a few sprites decodes nothing while memory
// follows bytes, not the number of files seen. Safe to use from any thread;
// a thread asking for a file that another is decoding waits for that decode
// instead of starting its own.
class GImageCache
{
public:
    // The pixels kept of files nobody holds: a few large sprites.
    static constexpr qint64 defaultKeptBytes = qint64(256) * 1024 * 1024;

    explicit GImageCache(qint64 keptBytes = defaultKeptBytes);
    static GImageCache &instance();

    // The image as GImageLoader::load gives it, with a device pixel ratio of
    // 1 whatever the file's name says; failures are not kept. A decode that
    // is abandoned (see GImageLoader::load) gives a null image.
    QImage load(const QString &path, QString *errorMessage = nullptr,
                const std::atomic<bool> *abandoned = nullptr);
    // The size of the file's image when the cache holds it, else the size
    // its header declares (GImageLoader::declaredSize), so that a file
    // changed since its decode is judged by what the body shows.
    QSize size(const QString &path, QString *errorMessage = nullptr);
    // Lets go of the images beyond the budget now; for a holder that just
    // let one go, so that its memory does not wait for the next load.
    void trim();
    // The file's identity as load keys it; changes when the file's time or
    // size does, so a rewrite to the same size within one tick of the file
    // system's clock goes unseen.
    static QString fileKey(const QString &path);
    // Decodes made through the cache, in all and by the calling thread, and
    // those abandoned while they read, so that tests can tell how often and
    // where images are decoded.
    static int decodeCount();
    static int decodesOnThisThread();
    static int abandonedCount();

private:
    QMutex m_mutex;
    QWaitCondition m_decoded;
    // Used with m_mutex locked.
    ByteBudgetCache<QImage> m_images;
    QSet<QString> m_decoding;
};
