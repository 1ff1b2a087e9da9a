#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QWaitCondition>

// One decode per image file for the whole program, shared by everyone who
// holds it: a file (path, modification time and size) decoded while another
// holder still has its image gives that same image. The cache keeps no image
// alive by itself: an image nobody else holds is dropped at the next load or
// trim, so memory follows the holders. Safe to use from any thread; a thread asking for a file that
// another is decoding waits for that decode instead of starting its own.
class GImageCache
{
public:
    static GImageCache &instance();

    // The image as GImageLoader::load gives it, with a device pixel ratio of
    // 1 whatever the file's name says; failures are not kept.
    QImage load(const QString &path, QString *errorMessage = nullptr);
    // Drops the images nobody else holds now; for a holder that just let
    // one go, so that its memory does not wait for the next load.
    void trim();
    // The file's identity as load keys it; changes when the file's time or
    // size does, so a rewrite to the same size within one tick of the file
    // system's clock goes unseen.
    static QString fileKey(const QString &path);
    // Decodes made through the cache, in all and by the calling thread, so
    // that tests can tell how often and where images are decoded.
    static int decodeCount();
    static int decodesOnThisThread();

private:
    // Drops the images only the cache holds; with m_mutex locked.
    void dropUnheld();

    QMutex m_mutex;
    QWaitCondition m_decoded;
    QHash<QString, QImage> m_images;
    QSet<QString> m_decoding;
};
