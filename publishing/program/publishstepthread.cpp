#include "publishstepthread.h"

#include "error.h"

#include <QMetaObject>

#include <chrono>
#include <pthread.h>
#include <system_error>

namespace {

// How long the end of a work waits before it asks again to be announced,
// when the memory for that was out.
const std::chrono::milliseconds announceRetry(10);

} // namespace

PublishStepThread::PublishStepThread(Work work, QObject *parent)
    : QObject(parent), m_work(std::move(work))
{
}

PublishStepThread::~PublishStepThread()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool PublishStepThread::start() noexcept
{
    m_started = true;
    try {
        try {
            m_thread = std::thread([this] { run(); });
            pthread_setname_np(m_thread.native_handle(), "publish step");
            return true;
        } catch (const std::system_error &error) {
            throw Error(tr("Can't publish: the system starts no thread for it: %1")
                            .arg(QString::fromLocal8Bit(error.code().message().c_str())),
                        QString(), -1);
        }
    } catch (...) {
        m_thrown = std::current_exception();
    }
    m_work = nullptr;
    try {
        QMetaObject::invokeMethod(this, &PublishStepThread::finish, Qt::QueuedConnection);
    } catch (...) {
        finish();
    }
    return false;
}

void PublishStepThread::run() noexcept
{
    try {
        m_work(m_stop);
    } catch (...) {
        m_thrown = std::current_exception();
    }
    m_work = nullptr;
    announceDone();
}

// The memory the work held is free by now, so that a retry finds some. The
// queued call orders what the thread wrote before the finish that reads it.
void PublishStepThread::announceDone() noexcept
{
    for (;;) {
        try {
            QMetaObject::invokeMethod(this, &PublishStepThread::finish, Qt::QueuedConnection);
            return;
        } catch (...) {
            std::this_thread::sleep_for(announceRetry);
        }
    }
}

void PublishStepThread::waitUntilDone()
{
    if (!m_started)
        return;
    if (m_thread.joinable())
        m_thread.join();
    finish();
}

void PublishStepThread::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_error = std::move(m_thrown);
    Q_EMIT done();
}

void PublishStepThread::rethrowError() const
{
    if (m_error)
        std::rethrow_exception(m_error);
}
