#pragma once

#include <QDataStream>
#include <QHash>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVariant>

// The stream through which project files and the fixture copy buffer are read.
// Values follow the rules of older files (a float stored under the id 135, an
// invalid value followed by a null string), and every count read from the data
// is checked against the bytes left first: damaged data gives a bad status,
// never a huge allocation. Values take only the types that documents hold
// (numbers, texts, text lists, points, sizes, polygons, paths and nested
// lists and tables of these); any other type id is damaged data too, since
// Qt would construct whatever the id names. The status is not checked for the
// caller.
class GDataStream : public QDataStream
{
public:
    explicit GDataStream(QIODevice *device);

    // Hides QDataStream's. The size of a random-access device is taken once,
    // when first needed, and kept while the device is set: a file's size
    // costs a system call, and a project's counts are checked thousands of
    // times. The device must not grow or shrink meanwhile.
    void setDevice(QIODevice *device);

    // The four bytes at the offset from the read position as a big-endian
    // qint32, without consuming anything; 0 when fewer bytes are left.
    qint32 peekInt32(int offset = 0) const;
    // Whether the header bytes and count items of at least itemSize bytes each
    // fit in what is left; marks the data corrupt when they do not.
    bool canHold(quint32 count, qint64 itemSize, qint64 headerSize = 0);

private:
    qint64 bytesLeft();

    // The random-access device's size; -1 until it is asked for.
    qint64 m_deviceSize = -1;
};

// One value by the rules of older files; the rules hold inside lists and tables.
QVariant readLegacyVariant(GDataStream &stream);
GDataStream &operator>>(GDataStream &stream, QVariant &value);
// A value table: empty when its reading ended with a bad status. A bad status
// from before survives the reading.
GDataStream &operator>>(GDataStream &stream, QHash<QString, QVariant> &values);
// Qt's own encodings, the lengths and counts checked first.
GDataStream &operator>>(GDataStream &stream, QString &text);
GDataStream &operator>>(GDataStream &stream, QStringList &list);
GDataStream &operator>>(GDataStream &stream, QPolygonF &polygon);
