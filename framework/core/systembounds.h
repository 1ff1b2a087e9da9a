#pragma once

#include <QString>
#include <QtGlobal>

// The bounds the system sets this process, one row each: the user's threads
// (`ulimit -u`), open files (`ulimit -n`) and the address space (`ulimit
// -v`). For each: how much more may be taken now, and the margin the
// program's own work leaves below it to the window, which meets a shortage
// where it cannot fail cleanly (Qt parts that wait for ever for a refused
// thread, an X11 connection that breaks when a paint gets no descriptor,
// painting that does not survive a failed allocation). Easy to get wrong: an
// answer holds for the moment it was given; another thread or process of
// the user may take the room after it.
class SystemBounds
{
public:
    enum class Bound { Threads, Descriptors, AddressSpace };

    // What is left below each bound to the window, in the bound's unit
    // (threads, descriptors, bytes): the threads are asked for as they are
    // needed; a publish from the window leaves the window descriptors for
    // its paints, its boxes and the threads of Qt and the system; the work
    // of a publish and the reading of a project leave it room for a paint,
    // a model's rows and the box that tells of the failure.
    static constexpr qint64 margin(Bound bound)
    {
        return bound == Bound::Threads    ? 0
            : bound == Bound::Descriptors ? 16
                                          : qint64(64) * 1024 * 1024;
    }
    // More threads are never asked for at once.
    static constexpr int maximumThreads = 8;
    // What a publish holds open at its most: the render worker's pipes and
    // its own, the files of the output and of the commit, and a margin.
    static constexpr int publishDescriptors = 16;
    // How many calls of checkAddressSpace() on a thread go by between two
    // looks.
    static constexpr unsigned callsPerLook = 16;

    // Whether that much more of the bound, and its margin beside it, may be
    // taken now. Threads are asked for by starting them all at once, each
    // waiting until all are asked for, then ending them: false as well for
    // more than maximumThreads. Allocates nothing.
    static bool hasRoom(Bound bound, qint64 wanted = 0) noexcept;
    // How much more of the bound (not threads) this process may take now;
    // the largest number where there is no bound or it cannot be read.
    static qint64 free(Bound bound) noexcept;

    // Throws Error, the action, ": " and the system's reason for a process
    // out of descriptors, when a publish's descriptors and the margin are
    // not free.
    static void checkPublishDescriptors(const QString &action);
    // The message checkPublishDescriptors throws, empty when there is room.
    static QString publishDescriptorsRefusal(const QString &action);
    // Throws std::bad_alloc where the address space has less than its
    // margin left. Cheap enough to be called for every item of a long work:
    // it looks once in callsPerLook calls of each thread, the first among
    // them.
    static void checkAddressSpace();
    // Keeps the file that tells this process's address space open from now
    // on, for a process that fences itself off /proc after: without it the
    // address space reads as unbounded there. Call before the fence.
    static void keepAddressSpaceReadable() noexcept;

private:
    static bool canStartThreads(int threads) noexcept;
};
