#include "gdeleter.h"

#include "gdeletelater.h"

#include <QTimer>

GDeleter::GDeleter() = default;

GDeleter::~GDeleter() = default;

GDeleter *GDeleter::instance()
{
    // Never destroyed: objects may still leave the queue during exit.
    static GDeleter *const deleter = new GDeleter;
    return deleter;
}

void GDeleter::scheduleDeletion(GDeleteLater *object)
{
    if (m_pending.isEmpty())
        QTimer::singleShot(0, Qt::PreciseTimer, this, &GDeleter::runDeletion);
    m_pending.append(object);
}

void GDeleter::unschedule(GDeleteLater *object)
{
    m_running.removeAll(object);
    m_pending.removeAll(object);
}

void GDeleter::runDeletion()
{
    m_running = m_pending;
    m_pending.clear();
    // Each destructor takes its object's other entries out of both lists, so
    // the list is re-read after every deletion.
    while (!m_running.isEmpty()) {
        GDeleteLater *object = m_running.takeFirst();
        if (!object)
            continue;
        Q_ASSERT(object->isAlive());
        delete object;
    }
}
