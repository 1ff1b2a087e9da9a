/*
 * Runs a function on a new thread with the given stack size, blocks until it ends and passes its
 * exception on to the caller.
 */
#include "renderthread.h"

#include "error.h"

#include <QThread>

#include <exception>
#include <limits>
#include <memory>

void RenderThread::run(quint64 stackBytes, const std::function<void()> &render)
{
    bool started = false;
    std::exception_ptr thrown;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        started = true;
        try {
            render();
        } catch (...) {
            thrown = std::current_exception();
        }
    }));
    // QThread takes the size as an unsigned int, so a larger one starts no thread and ends in the
    // error below.
    if (stackBytes <= std::numeric_limits<uint>::max()) {
        thread->setStackSize(uint(stackBytes));
        thread->start();
        thread->wait();
    }
    if (!started)
        throw Error(tr("Can't publish: no thread with a stack of %1 MiB can be started")
                        .arg(stackBytes / (1024 * 1024)),
                    QString(), -1);
    if (thrown)
        std::rethrow_exception(thrown);
}
