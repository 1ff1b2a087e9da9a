#pragma once

#include "gimagecache.h"

#include <QString>
#include <QThread>

#include <memory>

// Decodes the file through GImageCache on a thread of its own, as the
// editor's workers and the thumbnails do, and returns once it has ended; its
// outcome reaches the documents queued.
inline void decodeElsewhere(const QString &path)
{
    const std::unique_ptr<QThread> thread(
        QThread::create([path] { GImageCache::instance().load(path); }));
    thread->start();
    thread->wait();
}
