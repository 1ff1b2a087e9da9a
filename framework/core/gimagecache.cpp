/*
 * Finds images by a key made of path, time and size, and lets one thread at a time decode a given
 * key. A load looks among the kept images, reads the header for the bytes to expect, waits its
 * turn, reserves those bytes, decodes, and then stores either the image or the reason for the
 * failure. One mutex guards the images, problems, running keys and their byte total. It is
 * released around header reads and decodes, so a slow file does not block lookups of others.
 * Whatever was found before such a gap is looked up again after it.
 */
#include "gimagecache.h"

#include "filetools.h"
#include "gimageloader.h"
#include "imageformatconversion.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>

#include <unistd.h>

namespace {

// Process-wide counts, shared by all cache objects. Relaxed access is enough because they order no
// other data.
QAtomicInt decodeTotal;
QAtomicInt abandonedDecodes;
thread_local int decodesHere = 0;

// Reasons kept of files that did not decode; a session meets few.
constexpr int keptProblems = 4096;
constexpr qint64 memoryShare = 8;
// How often a decode waiting for room looks whether it was abandoned.
constexpr int abandonCheckMs = 50;
// Both of the pixmap's forms (toPixmapFormat) take four bytes a pixel.
constexpr qint64 bytesPerPixel = 4;

// Set on the decode pool's threads, whose loads wait for room.
thread_local bool onDecodePool = false;

// Widened to 64 bits before multiplying: 16384 x 16384 x 4 is 1 GiB, and larger sizes would
// overflow an int. An invalid size, from a file the loader refuses, counts as 0 bytes.
qint64 decodedBytes(const QSize &size)
{
    return size.isValid() ? qint64(size.width()) * size.height() * bytesPerPixel : 0;
}

QString conversionProblem(const QString &path, const QSize &size)
{
    return QCoreApplication::translate("GImageCache",
                                       "Failed to load image %1: out of memory for its %2 x %3 "
                                       "pixels")
        .arg(path)
        .arg(size.width())
        .arg(size.height());
}

} // namespace

GImageCache::GImageCache(qint64 keptBytes)
    : m_keptBytes(keptBytes), m_images(keptBytes), m_pool(decodesAtOnce)
{
}

GImageCache &GImageCache::instance()
{
    static GImageCache cache;
    return cache;
}

// With 16 GiB of memory this gives 2 GiB; with 1 GiB the share of 128 MiB is raised to the 256 MiB
// minimum. A sysconf failure returns -1, which also ends at the minimum.
qint64 GImageCache::machineKeptBytes()
{
    const qint64 memory = qint64(sysconf(_SC_PHYS_PAGES)) * qint64(sysconf(_SC_PAGESIZE));
    return qMax(minimumKeptBytes, memory / memoryShare);
}

qint64 GImageCache::keptBytes() const
{
    const QMutexLocker locker(&m_mutex);
    return m_keptBytes;
}

void GImageCache::setKeptBytes(qint64 keptBytes)
{
    const QMutexLocker locker(&m_mutex);
    m_keptBytes = keptBytes;
    m_images.setBudget(keptBytes);
    // A larger budget may make room for a waiting decode, so the waiters test again.
    m_decoded.wakeAll();
}

// The first call of GImageCache::decodes() may come from a pool thread, which has no event loop to
// deliver queued calls. The object therefore moves to the application's thread; without an
// application it stays where it was made.
GImageDecodes::GImageDecodes()
{
    if (const QCoreApplication *application = QCoreApplication::instance())
        moveToThread(application->thread());
}

void GImageDecodes::announce(const QString &path, const QString &fileKey,
                             const QString &problem, const QSize &size)
{
    // The lambda holds copies of its arguments, since it runs after announce has returned.
    QMetaObject::invokeMethod(
        this, [=] { Q_EMIT decoded(path, fileKey, problem, size); }, Qt::QueuedConnection);
}

GImageDecodes *GImageCache::decodes()
{
    static GImageDecodes announcer;
    return &announcer;
}

QString GImageCache::fileKey(const QString &path)
{
    // Such a path names no file, and the loader refuses it unasked.
    if (!FileTools::unnameablePathReason(path).isEmpty())
        return path;
    const QFileInfo info(path);
    return QStringLiteral("%1\n%2\n%3")
        .arg(info.absoluteFilePath())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size());
}

QImage GImageCache::toPixmapFormat(QImage image)
{
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32;
    // In place where it can, so a large decode is not held twice; on this
    // thread, which may be the GUI thread where the system started no other.
    return ImageFormatConversion::converted(std::move(image), format);
}

int GImageCache::decodeCount()
{
    return decodeTotal.loadRelaxed();
}

int GImageCache::decodesOnThisThread()
{
    return decodesHere;
}

int GImageCache::abandonedCount()
{
    return abandonedDecodes.loadRelaxed();
}

// The mutex is held from the moment waitForTurn grants the turn until reserve has marked the key,
// so two threads cannot both start on one file. After the decode, release must get the same byte
// count that reserve got, or the running total drifts.
QImage GImageCache::load(const QString &path, QString *errorMessage,
                         const std::atomic<bool> *abandoned)
{
    const QString key = fileKey(path);
    QMutexLocker locker(&m_mutex);
    QImage kept = m_images.find(key);
    qint64 bytes = 0;
    if (kept.isNull()) {
        // Another thread may finish this file while the header is read, so waitForTurn searches
        // the kept images again.
        locker.unlock();
        // What the decode will hold, from the header, before it may start.
        bytes = decodedBytes(GImageLoader::quietDeclaredSize(path));
        locker.relock();
        kept = waitForTurn(key, bytes, abandoned);
    }
    // Nothing is left to decode: either the image is kept or the caller gave up. Neither is a
    // failure, so the message is cleared, and an abandoned wait returns a null image with no
    // reason.
    if (!kept.isNull() || (abandoned && *abandoned)) {
        if (errorMessage)
            errorMessage->clear();
        return kept;
    }
    reserve(key, bytes);
    locker.unlock();
    decodeTotal.fetchAndAddRelaxed(1);
    ++decodesHere;
    QString problem;
    QImage image = GImageLoader::load(path, &problem, abandoned);
    // Read once, so that the count, the problem table and the announcement below all follow the
    // same answer even if the flag turns true meanwhile.
    const bool wasAbandoned = abandoned && *abandoned;
    if (!image.isNull()) {
        const QSize decoded = image.size();
        image = toPixmapFormat(std::move(image));
        image.setDevicePixelRatio(1.0);
        // The converted pixels need memory of their own: without it the
        // decode failed, and is never an image of no size.
        if (image.isNull())
            problem = conversionProblem(path, decoded);
    }
    if (wasAbandoned)
        abandonedDecodes.fetchAndAddRelaxed(1);
    locker.relock();
    release(key, bytes);
    // A success removes an older failure for the same key. A failure of an abandoned decode says
    // nothing about the file, so it is not recorded.
    if (!image.isNull()) {
        m_images.insert(key, image);
        m_problems.remove(key);
    } else if (!wasAbandoned) {
        // The whole table is dropped at the limit; knownProblem then returns an empty text for
        // those files until they fail again.
        if (m_problems.size() >= keptProblems)
            m_problems.clear();
        m_problems.insert(key, problem);
    }
    // Waiters differ in what they wait for, a certain key or enough room, so all must wake and
    // test for themselves.
    m_decoded.wakeAll();
    locker.unlock();
    if (errorMessage)
        *errorMessage = problem;
    if (!wasAbandoned)
        decodes()->announce(path, key, problem, image.size());
    return image;
}

// The wait releases the mutex and takes it again before returning, so each round tests current
// state. A null result means either "decode now" or "abandoned"; load tells them apart by the
// flag.
QImage GImageCache::waitForTurn(const QString &key, qint64 bytes,
                                const std::atomic<bool> *abandoned)
{
    for (;;) {
        if (!m_decoding.contains(key)) {
            const QImage kept = m_images.find(key);
            if (!kept.isNull() || hasRoomFor(bytes))
                return kept;
        }
        if (abandoned && *abandoned)
            return QImage();
        // Ended decodes wake it; an abandoned one stops waiting within moments.
        m_decoded.wait(&m_mutex, abandonCheckMs);
    }
}

// With a budget of 256 MiB and 200 MiB in flight, a pool decode of 100 MiB waits, while one of 50
// MiB starts. With no bytes in flight even 1 GiB may start, as otherwise it would wait forever.
bool GImageCache::hasRoomFor(qint64 bytes) const
{
    return !onDecodePool || m_decodingBytes == 0 || m_decodingBytes + bytes <= m_keptBytes;
}

// Needs m_mutex locked. The image cache is given the new total in flight, not the increase.
void GImageCache::reserve(const QString &key, qint64 bytes)
{
    m_decoding.insert(key);
    m_decodingBytes += bytes;
    m_images.setReserved(m_decodingBytes);
    m_peak.decodes = qMax(m_peak.decodes, int(m_decoding.size()));
    m_peak.bytes = qMax(m_peak.bytes, m_decodingBytes);
}

void GImageCache::release(const QString &key, qint64 bytes)
{
    m_decoding.remove(key);
    m_decodingBytes -= bytes;
    m_images.setReserved(m_decodingBytes);
}

void GImageCache::startOnPool(const std::function<void()> &job)
{
    TaskThreads::Task task = [job] {
        // Set again for each job, since the pool may run it on a thread that has not had the flag
        // before.
        onDecodePool = true;
        job();
    };
    // Run here the job leaves onDecodePool as it is on this thread, so on a thread outside the
    // pool its load does not wait for room.
    if (!m_pool.tryStart(task))
        job();
}

bool GImageCache::waitForPool(int msecs)
{
    return m_pool.waitForDone(msecs);
}

GImageCache::Peak GImageCache::peakDecoding()
{
    const QMutexLocker locker(&m_mutex);
    return m_peak;
}

void GImageCache::resetPeakDecoding()
{
    const QMutexLocker locker(&m_mutex);
    // Starts from what is in flight now rather than from zero, so decodes already running still
    // count in the next peak.
    m_peak = {int(m_decoding.size()), m_decodingBytes};
}

QImage GImageCache::held(const QString &path)
{
    return heldUnderKey(fileKey(path));
}

QImage GImageCache::heldUnderKey(const QString &fileKey)
{
    const QMutexLocker locker(&m_mutex);
    return m_images.find(fileKey);
}

QString GImageCache::knownProblem(const QString &path)
{
    const QString key = fileKey(path);
    const QMutexLocker locker(&m_mutex);
    return m_problems.value(key);
}

// A kept image answers without opening the file. Otherwise the header is read with the mutex
// released, and a recorded decode failure is added only if the header was accepted, so it cannot
// overwrite the header's own refusal.
GImageCache::Probe GImageCache::probe(const QString &path)
{
    bool holdsAny = false;
    {
        const QMutexLocker locker(&m_mutex);
        holdsAny = !m_images.isEmpty() || !m_problems.isEmpty();
    }
    const QString key = holdsAny ? fileKey(path) : QString();
    Probe probe;
    if (holdsAny) {
        const QMutexLocker locker(&m_mutex);
        const QImage held = m_images.find(key);
        if (!held.isNull()) {
            probe.size = held.size();
            probe.problem = m_problems.value(key);
            return probe;
        }
    }
    probe.size = GImageLoader::declaredSize(path, &probe.problem);
    if (holdsAny && probe.size.isValid()) {
        const QMutexLocker locker(&m_mutex);
        probe.problem = m_problems.value(key);
    }
    return probe;
}

void GImageCache::trim()
{
    const QMutexLocker locker(&m_mutex);
    m_images.trim();
}
