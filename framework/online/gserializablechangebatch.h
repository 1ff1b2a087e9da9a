#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class GSerializable;

// Holds back the change signals of GSerializable objects while batches are
// open. At the end of the outermost batch each changed object that still
// exists is signalled once, in the order of its first change, with the
// origin given to that end. Calls of begin and end must be balanced: an
// extra end leaves the depth negative and changes stay queued until the
// depth is back at 0.
class GSerializableChangeBatch
{
public:
    static GSerializableChangeBatch *instance();

    void begin();
    void end(const QString &origin);
    void add(GSerializable *object, const QString &origin);

    int depth() const { return m_depth; }

private:
    GSerializableChangeBatch() = default;

    qint32 m_depth = 0;
    QList<QPointer<GSerializable>> m_pending;
};
