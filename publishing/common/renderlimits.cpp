#include "renderlimits.h"

#include "addresssanitizer.h"
#include "readfully.h"

#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const quint64 mebibyte = 1024 * 1024;
const quint64 gibibyte = 1024 * mebibyte;
// The worker's program, libraries and engine, with room for the text of a
// small project's output.
const quint64 baseMemory = 512 * mebibyte;
// The data as the engine holds it, the text it writes and the copies of
// that text, for each byte of the data as it is handed over.
const quint64 memoryPerRequestByte = 64;

quint64 physicalMemory()
{
    return quint64(sysconf(_SC_PHYS_PAGES)) * quint64(sysconf(_SC_PAGESIZE));
}

// The address space this process may take, which its workers inherit: a
// bound the user set (ulimit -v) that may be lower than the one that
// follows the data.
quint64 inheritedAddressSpace()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<quint64>::max();
    return quint64(limit.rlim_cur);
}

} // namespace

RenderLimits RenderLimits::forRequest(qint64 requestBytes, std::chrono::milliseconds wallTime,
                                      quint64 memoryBytes)
{
    RenderLimits limits;
    const quint64 bound = memoryBytes != 0
        ? memoryBytes
        : std::min(physicalMemory(),
                   baseMemory + memoryPerRequestByte * quint64(std::max<qint64>(requestBytes, 0)));
    limits.memoryBytes = std::min(bound, inheritedAddressSpace());
    limits.wallTime = wallTime;
    return limits;
}

QString RenderLimits::memoryText() const
{
    if (memoryBytes >= gibibyte && memoryBytes % gibibyte < mebibyte)
        return tr("%1 GiB").arg(memoryBytes / gibibyte);
    return tr("%1 MiB").arg(memoryBytes / mebibyte);
}

QString RenderLimits::wallTimeText() const
{
    const qint64 ms = wallTime.count();
    if (ms > 0 && ms % 60000 == 0)
        return ms == 60000 ? tr("1 minute") : tr("%1 minutes").arg(ms / 60000);
    if (ms > 0 && ms % 1000 == 0)
        return ms == 1000 ? tr("1 second") : tr("%1 seconds").arg(ms / 1000);
    return tr("%1 ms").arg(ms);
}

qint64 RenderLimits::processorSeconds() const
{
    const qint64 processors = qMax(1, QThread::idealThreadCount());
    return (wallTime.count() * processors + 999) / 1000 + 1;
}

QString RenderLimits::processorTimeText() const
{
    return tr("%1 seconds of processor time").arg(processorSeconds());
}

QByteArray RenderLimits::memoryPrelude() const
{
    const quint64 little = qToLittleEndian(memoryBytes);
    return QByteArray(reinterpret_cast<const char *>(&little), sizeof(little));
}

bool RenderLimits::takeMemoryPrelude(QIODevice *input)
{
    quint64 little = 0;
    if (!readFully(input, reinterpret_cast<char *>(&little), sizeof(little)))
        return false;
#ifndef VELTRANE_ADDRESS_SANITIZER
    // A lower limit the worker was started under stays, the one in force
    // (the soft one) as well as the one it may not pass.
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    const rlim_t bytes = std::min(rlim_t(qFromLittleEndian(little)), limit.rlim_cur);
    limit = {bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return false;
#endif
    return true;
}

bool RenderLimits::startWorkersAlike(const RenderLimits &other) const
{
    if (processorSeconds() != other.processorSeconds())
        return false;
#ifdef VELTRANE_ADDRESS_SANITIZER
    return memoryBytes / mebibyte == other.memoryBytes / mebibyte;
#else
    return true;
#endif
}
