#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <chrono>

class QIODevice;

// The limits the system enforces on a render worker, all named here. The
// memory bound grows with the data handed over, so that a large project
// renders where a small one's runaway template is stopped early, and never
// passes the machine's physical memory. The processor time, counted over
// all the worker's threads, ends a worker that outlives its parent's
// deadline; the stack bounds the engine's
// recursion, which frees the records of a loop one level per turn.
//
// The stack and processor time are set as the worker starts; the memory
// bound reaches it first thing on its standard input (the prelude), ahead of
// the request, so that a worker can start before the data is made, and the
// worker sets it on itself for good before it reads anything else.
struct RenderLimits
{
    Q_DECLARE_TR_FUNCTIONS(RenderLimits)

public:
    // Address space (data size and resident size in sanitized builds,
    // whose shadow memory needs terabytes of address space).
    quint64 memoryBytes = 0;
    // The worker's stack, for the engine's recursion. The system's threads
    // library also takes it as the default stack of every thread the worker
    // starts, each of which reserves that much of the address space above:
    // a thread the worker starts names the stack it needs.
    static constexpr quint64 stackBytes = 256 * 1024 * 1024;
    std::chrono::milliseconds wallTime {0};

    // For a request of that many bytes within that time; a memory bound
    // other than 0 replaces the one that follows the data. Either is cut to
    // the address space this process was started under, which the worker
    // inherits, so that the bound named is the one the worker ran under.
    static RenderLimits forRequest(qint64 requestBytes, std::chrono::milliseconds wallTime,
                                   quint64 memoryBytes = 0);
    // The memory in whole MiB or GiB, rounded down: "1 GiB", "640 MiB".
    QString memoryText() const;
    // "5 minutes", "1 minute", "2 seconds", "500 ms".
    QString wallTimeText() const;
    // Whole seconds: the wall time on every processor of the machine, which
    // the worker's threads may all use at once, and a second. A bound for a
    // worker whose parent is gone, which no render within its wall time
    // reaches.
    qint64 processorSeconds() const;
    // "41 seconds of processor time".
    QString processorTimeText() const;

    QByteArray memoryPrelude() const;
    // In the worker: reads the prelude and bounds its own address space by
    // it, soft and hard limit, so that nothing it runs later can lift it;
    // false when no whole prelude came. Sanitized builds have the bound in
    // the worker's environment from its start (see RenderHost).
    static bool takeMemoryPrelude(QIODevice *input);
    // Two workers whose sanitizer options hold different bounds differ;
    // elsewhere one worker serves every bound.
    bool startWorkersAlike(const RenderLimits &other) const;
};
