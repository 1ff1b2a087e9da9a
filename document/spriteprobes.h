#pragma once

#include "gimagecache.h"
#include "taskthreads.h"

#include <QString>

#include <deque>
#include <memory>

// The sprite headers of the bodies a reader reads, probed
// (GImageCache::probe) one after the other on a thread of their own while
// the reading goes on, so that their file operations cost the reading
// thread nothing. Being one thread, it logs the refusals in the order asked.
// Where the system starts no thread, each probe runs on the asking thread as
// it is asked for, after the ones queued before it.
class SpriteProbes
{
public:
    SpriteProbes();
    // Drops the probes not started and waits for the running one.
    ~SpriteProbes();
    SpriteProbes(const SpriteProbes &) = delete;
    SpriteProbes &operator=(const SpriteProbes &) = delete;

    void request(const QString &path);
    // Whether the oldest probe not taken has ended; false when none is left.
    bool nextIsDone() const;
    // The oldest probe not taken, waited for; throws what it threw.
    GImageCache::Probe takeNext();

private:
    class Slot;

    std::deque<std::shared_ptr<Slot>> m_slots;
    bool m_onThisThread = false;
    // Ends before the slots, which its tasks hold only shares of.
    TaskThreads m_thread;
};
