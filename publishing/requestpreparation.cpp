/*
 * Runs the maker on a thread of its own and brings its request, or what it threw, back to the
 * object's thread, where finish() announces it and take() hands it out.
 */
#include "requestpreparation.h"

#include <QThread>

RequestPreparation::RequestPreparation(Maker maker, QObject *parent)
    : QObject(parent), m_maker(std::move(maker))
{
}

RequestPreparation::~RequestPreparation()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->wait();
    delete m_thread;
}

void RequestPreparation::start()
{
    m_thread = QThread::create([this] {
        try {
            m_request = m_maker(m_stop);
        } catch (...) {
            m_error = std::current_exception();
        }
        m_maker = nullptr;
    });
    m_thread->setObjectName(QStringLiteral("publish data"));
    connect(m_thread, &QThread::finished, this, &RequestPreparation::finish);
    m_thread->start();
}

void RequestPreparation::waitUntilReady()
{
    if (!m_thread)
        return;
    m_thread->wait();
    finish();
}

void RequestPreparation::finish()
{
    // After waitUntilReady() the thread's own finished signal can still arrive; this check keeps
    // ready() to one emission.
    if (m_ready)
        return;
    m_ready = true;
    Q_EMIT ready();
}

RequestPreparation::Request RequestPreparation::take()
{
    if (m_error)
        std::rethrow_exception(m_error);
    return std::move(m_request);
}
