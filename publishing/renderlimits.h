#pragma once

#include <QCoreApplication>
#include <QString>

#include <chrono>

// The limits the system enforces on a render worker, all named here. The
// memory bound grows with the data handed over, so that a large project
// renders where a small one's runaway template is stopped early, and never
// passes the machine's physical memory. The processor time ends a worker
// that outlives its parent's deadline; the stack bounds the engine's
// recursion, which frees the records of a loop one level per turn.
struct RenderLimits
{
    Q_DECLARE_TR_FUNCTIONS(RenderLimits)

public:
    // Address space (data size and resident size in sanitized builds,
    // whose shadow memory needs terabytes of address space).
    quint64 memoryBytes = 0;
    quint64 stackBytes = 0;
    std::chrono::milliseconds wallTime {0};

    // For a request of that many bytes within that time; a memory bound
    // other than 0 replaces the one that follows the data.
    static RenderLimits forRequest(qint64 requestBytes, std::chrono::milliseconds wallTime,
                                   quint64 memoryBytes = 0);
    // The memory in whole MiB or GiB, rounded down: "1 GiB", "640 MiB".
    QString memoryText() const;
    // "5 minutes", "1 minute", "2 seconds", "500 ms".
    QString wallTimeText() const;
    // Whole seconds, at least one past the wall time.
    qint64 processorSeconds() const;
};
