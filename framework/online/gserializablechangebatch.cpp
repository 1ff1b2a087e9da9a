#include "gserializablechangebatch.h"

#include "gserializable.h"

#include <QSet>

#include <utility>

GSerializableChangeBatch *GSerializableChangeBatch::instance()
{
    static GSerializableChangeBatch batch;
    return &batch;
}

void GSerializableChangeBatch::begin()
{
    ++m_depth;
}

void GSerializableChangeBatch::end(const QString &origin)
{
    --m_depth;
    if (m_depth != 0)
        return;
    // Taken first: handlers that change objects now see depth 0 and signal
    // at once instead of growing the list being walked.
    const QList<QPointer<GSerializable>> pending = std::exchange(m_pending, {});
    QSet<GSerializable *> signalled;
    for (const QPointer<GSerializable> &entry : pending) {
        GSerializable *object = entry.data();
        if (!object || signalled.contains(object))
            continue;
        signalled.insert(object);
        Q_EMIT object->propertyChanged(origin);
    }
}

void GSerializableChangeBatch::add(GSerializable *object, const QString &origin)
{
    if (m_depth == 0)
        Q_EMIT object->propertyChanged(origin);
    else
        m_pending.append(object);
}
