/*
 * Runs a piece of work on a thread of its own and emits done() once, whether the finished signal
 * or waitUntilDone reaches finish first. An exception from the work is kept until rethrowError.
 */
#include "threadtask.h"

#include <QThread>

ThreadTask::ThreadTask(Work work, QObject *parent) : QObject(parent), m_work(std::move(work)) { }

ThreadTask::~ThreadTask()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->wait();
    delete m_thread;
}

void ThreadTask::start()
{
    m_thread = QThread::create([this] {
        try {
            m_work(m_stop);
        } catch (...) {
            m_error = std::current_exception();
        }
        // Frees what the work captured while still on the worker thread, before finished is
        // emitted.
        m_work = nullptr;
    });
    m_thread->setObjectName(QStringLiteral("publish step"));
    connect(m_thread, &QThread::finished, this, &ThreadTask::finish);
    m_thread->start();
}

void ThreadTask::waitUntilDone()
{
    if (!m_thread)
        return;
    m_thread->wait();
    finish();
}

void ThreadTask::finish()
{
    if (m_done)
        return;
    m_done = true;
    Q_EMIT done();
}

void ThreadTask::rethrowError() const
{
    if (m_error)
        std::rethrow_exception(m_error);
}
