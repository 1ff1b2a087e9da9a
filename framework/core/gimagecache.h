#pragma once

#include "bytebudgetcache.h"
#include "taskthreads.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>

// Told of every decode the cache makes, always as an event of its own on
// the application's thread, wherever the decode ran: a receiver there
// connects directly and still never hears of a decode inside whatever it
// is doing. Emitting only there also keeps clear of Qt 5's leak of a
// connection's slot when a signal from another thread meets the
// receiver's destruction.
class GImageDecodes : public QObject
{
    Q_OBJECT

public:
    GImageDecodes();

    // Emits decoded from the event loop of this object's thread.
    void announce(const QString &path, const QString &fileKey, const QString &problem,
                  const QSize &size);

Q_SIGNALS:
    // A decode of the file (path as asked, fileKey as GImageCache::fileKey)
    // ended: the size found, or, when problem is not empty, why the file does
    // not read. Abandoned decodes found nothing and are not told.
    void decoded(const QString &path, const QString &fileKey, const QString &problem,
                 const QSize &size);
};

// One decode per image file for the whole program, shared by everyone who
// holds it: a file (path, modification time and size) decoded while another
// holder still has its image gives that same image. The decode is converted
// at once, on the decoding thread, to the format a pixmap keeps (32-bit RGB,
// or premultiplied ARGB when the image has an alpha channel), so that a
// pixmap made from it shares its pixels instead of copying them. Beside the
// images others hold, the cache keeps the ones used last up to a budget of
// bytes, so that going back and forth between sprites decodes nothing while
// memory follows bytes, not the number of files seen. Safe to use from any
// thread; a thread asking for a file that another is decoding waits for that
// decode instead of starting its own.
//
// Decodes in the background run on the cache's one decode pool (see
// DecodeJobs), at most decodesAtOnce at a time. Every decode in flight holds
// the bytes its header declares out of the budget from before it starts; a
// decode on the pool that finds no room waits for the others to end, while
// one on any other thread (the GUI's, a publish's) never waits and is only
// counted. One decode always has room, so the largest sprite still decodes.
// Where the system starts no thread for the pool, a job runs on the thread
// that started it, as a decode elsewhere, rather than wait for a thread that
// never came.
class GImageCache
{
public:
    // The least kept of files nobody holds: a few large sprites.
    static constexpr qint64 minimumKeptBytes = qint64(256) * 1024 * 1024;
    // Whole sprites decoding at once on the pool: each holds up to 1 GiB.
    static constexpr int decodesAtOnce = 2;

    // The most decodes and bytes in flight together since the last
    // resetPeakDecoding(), so that tests and benchmarks can see the limits.
    struct Peak
    {
        int decodes = 0;
        qint64 bytes = 0;
    };

    explicit GImageCache(qint64 keptBytes = machineKeptBytes());
    static GImageCache &instance();
    // An eighth of the machine's memory, at least minimumKeptBytes: enough
    // for a game's set of atlases on an ordinary machine.
    static qint64 machineKeptBytes();
    qint64 keptBytes() const;
    // A new budget, for the decodes that start from now on.
    void setKeptBytes(qint64 keptBytes);

    // The image as GImageLoader::load gives it, in the pixmap's format, with
    // a device pixel ratio of 1 whatever the file's name says; failures are
    // not kept, but their reason is (knownProblem). A decode that is
    // abandoned (see GImageLoader::load) gives a null image.
    QImage load(const QString &path, QString *errorMessage = nullptr,
                const std::atomic<bool> *abandoned = nullptr);
    // The image of the file as it is now when the cache holds it; null
    // otherwise. Never decodes.
    QImage held(const QString &path);
    // The same for a file whose key (fileKey) the caller has already.
    QImage heldUnderKey(const QString &fileKey);
    // Why the last decode of the file as it is now failed; empty when it did
    // not fail or was not tried.
    QString knownProblem(const QString &path);
    // What a body shows of a file: the size of its image when the cache
    // holds it, else the size its header declares
    // (GImageLoader::declaredSize), so that a file changed since its decode
    // is judged by what the body shows; and why it does not load, the
    // header's refusal or else knownProblem, empty when neither.
    struct Probe
    {
        QSize size;
        QString problem;
    };
    // Reads the header once, and takes the file's key (a few system calls)
    // only while the cache holds an image or a problem to look it up among.
    Probe probe(const QString &path);
    // Lets go of the images beyond the budget now; for a holder that just
    // let one go, so that its memory does not wait for the next load.
    void trim();
    // The file's identity as load keys it; changes when the file's time or
    // size does, so a rewrite to the same size within one tick of the file
    // system's clock goes unseen.
    static QString fileKey(const QString &path);
    // The pixmap's own form of a decode (see the class comment).
    static QImage toPixmapFormat(QImage image);
    // Where every decode is announced.
    static GImageDecodes *decodes();
    // Runs the job on the decode pool, where a load waits for room in the
    // budget. Holders start their jobs through DecodeJobs, which ends them.
    void startOnPool(const std::function<void()> &job);
    // Returns once the pool has no job queued or running, or after msecs
    // (false then), without running the caller's events.
    bool waitForPool(int msecs);
    Peak peakDecoding();
    void resetPeakDecoding();
    // Decodes made through the cache, in all and by the calling thread, and
    // those abandoned while they read, so that tests can tell how often and
    // where images are decoded.
    static int decodeCount();
    static int decodesOnThisThread();
    static int abandonedCount();

private:
    // Waits, with m_mutex locked, until the file is not decoding elsewhere
    // and either kept or with room for its bytes: the kept image, or null
    // when its decode is to start or it was abandoned while it waited.
    QImage waitForTurn(const QString &key, qint64 bytes, const std::atomic<bool> *abandoned);
    bool hasRoomFor(qint64 bytes) const;
    void reserve(const QString &key, qint64 bytes);
    void release(const QString &key, qint64 bytes);

    mutable QMutex m_mutex;
    QWaitCondition m_decoded;
    // Used with m_mutex locked.
    qint64 m_keptBytes;
    ByteBudgetCache<QImage> m_images;
    QSet<QString> m_decoding;
    qint64 m_decodingBytes = 0;
    Peak m_peak;
    QHash<QString, QString> m_problems;
    TaskThreads m_pool;
};
