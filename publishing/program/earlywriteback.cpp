/*
 * Hands a duplicate of the descriptor to a detached thread, which flushes the file's data and then
 * closes the duplicate. Where no thread starts, start() closes it instead, so it has exactly one
 * closer either way.
 */
#include "earlywriteback.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The thread only waits for the system.
const size_t stackBytes = 64 * 1024;

void *syncAndClose(void *file)
{
    const int descriptor = int(reinterpret_cast<intptr_t>(file));
    ::fdatasync(descriptor);
    ::close(descriptor);
    return nullptr;
}

} // namespace

void EarlyWriteBack::start(int file) noexcept
{
    const int duplicate = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        return;
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        // Detached, since nothing joins the thread; a failed attribute step stops the chain before
        // a thread is made.
        started = pthread_attr_setstacksize(&attributes, stackBytes) == 0
            && pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0
            && pthread_create(&thread, &attributes, &syncAndClose,
                              reinterpret_cast<void *>(intptr_t(duplicate)))
                == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started)
        ::close(duplicate);
}
