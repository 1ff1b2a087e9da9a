#pragma once

#include "varianttreecodec.h"

#include <QByteArray>
#include <QVariantList>

#include <functional>

class QIODevice;

// The bodies of a copy go to the render worker after the rest of it, cut
// into parts of partItems bodies (the last may hold fewer): each part its
// count of bytes (four, little-endian) and a tree of its own
// (VariantTreeCodec), the list of its bodies; a count of 0 ends them. So
// the worker reads a part when its template reaches it, and neither process
// ever holds the bodies' data whole.
class BodyParts
{
public:
    BodyParts(int bodyCount, int partItems) : m_bodyCount(bodyCount), m_partItems(partItems) { }

    // About a thread's share of the bodies, and never so many that a part
    // takes long to read: each holds a table of its own.
    static int partItemsFor(int bodyCount, int threads);

    int bodyCount() const { return m_bodyCount; }
    int partItems() const { return m_partItems; }
    int parts() const;
    int firstBody(int part) const;
    int bodiesOf(int part) const;
    int partOf(int body) const { return body / m_partItems; }
    // Counts that no whole series of parts can have.
    bool isValid() const;

    // The bytes of the next part, or of the copy's head before the parts,
    // after their count, waiting for them; false when they are not all there.
    static bool readCounted(QIODevice *device, QByteArray *bytes);
    // The mark after the last part; false when anything else comes.
    static bool readEnd(QIODevice *device);
    // The part's bodies from its bytes (VariantTreeCodec); false when they
    // are no list of that many.
    bool decode(int part, const QByteArray &bytes, QVariantList *bodies,
                VariantTreeCodec::PointLists pointLists
                = VariantTreeCodec::PointLists::AsMaps) const;

private:
    int m_bodyCount;
    int m_partItems;
};
