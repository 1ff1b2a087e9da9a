#include "gdatastream.h"

#include <QIODevice>
#include <QtEndian>

namespace {

// Older files stored floats under this id; Qt 5 calls the type 38.
constexpr qint32 legacyFloatType = 135;
// Type id, null flag and the value as a double.
constexpr int legacyFloatSize = 4 + 1 + 8;
// Type id and null flag.
constexpr qint64 variantHeaderSize = 4 + 1;
// The length Qt writes for a null string or byte array.
constexpr quint32 nullMarker = 0xffffffff;
// The smallest hash entry: an empty key and a value without data.
constexpr qint64 minimumEntrySize = 4 + variantHeaderSize;

QDataStream &plain(GDataStream &stream)
{
    return stream;
}

QVariant readLegacyFloat(GDataStream &stream)
{
    QByteArray bytes(legacyFloatSize, Qt::Uninitialized);
    if (stream.readRawData(bytes.data(), legacyFloatSize) != legacyFloatSize) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return QVariant();
    }
    qToBigEndian<qint32>(QMetaType::Float, bytes.data());
    QDataStream decoder(bytes);
    decoder.setVersion(stream.version());
    QVariant value;
    decoder >> value;
    if (decoder.status() != QDataStream::Ok)
        stream.setStatus(decoder.status());
    return value;
}

// Checks the count or length that Qt's decoding of a value of this type would
// allocate for before reading it.
bool containedDataFits(GDataStream &stream, qint32 type)
{
    qint64 itemSize = 0;
    switch (type) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        itemSize = 1;
        break;
    case QMetaType::QStringList:
        itemSize = 4;
        break;
    case QMetaType::QVariantList:
        itemSize = variantHeaderSize;
        break;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        itemSize = minimumEntrySize;
        break;
    case QMetaType::QPolygon:
        itemSize = 2 * 4;
        break;
    case QMetaType::QPolygonF:
        itemSize = 2 * 8;
        break;
    default:
        return true;
    }
    const quint32 count = quint32(stream.peekInt32(variantHeaderSize));
    if (itemSize == 1 && count == nullMarker)
        return true;
    return stream.canHold(count, itemSize, variantHeaderSize + 4);
}

} // namespace

GDataStream::GDataStream(QIODevice *device) : QDataStream(device) { }

qint32 GDataStream::peekInt32(int offset) const
{
    if (!device())
        return 0;
    const QByteArray bytes = device()->peek(offset + 4);
    if (bytes.size() < offset + 4)
        return 0;
    return qFromBigEndian<qint32>(bytes.constData() + offset);
}

bool GDataStream::canHold(quint32 count, qint64 itemSize, qint64 headerSize)
{
    const qint64 left = device() ? device()->bytesAvailable() : 0;
    if (headerSize + qint64(count) * itemSize <= left)
        return true;
    setStatus(QDataStream::ReadCorruptData);
    return false;
}

QVariant readLegacyVariant(GDataStream &stream)
{
    const qint32 type = stream.peekInt32();
    if (type == legacyFloatType)
        return readLegacyFloat(stream);

    QVariant value;
    if (!containedDataFits(stream, type))
        return value;
    plain(stream) >> value;
    // Older files wrote a null string after an invalid value; Qt 5 no longer
    // reads it.
    if (type == QMetaType::UnknownType && quint32(stream.peekInt32()) == nullMarker) {
        QString discarded;
        stream >> discarded;
    }
    return value;
}

GDataStream &operator>>(GDataStream &stream, QVariant &value)
{
    value = readLegacyVariant(stream);
    return stream;
}

GDataStream &operator>>(GDataStream &stream, QHash<QString, QVariant> &values)
{
    const QDataStream::Status before = stream.status();
    stream.resetStatus();
    values.clear();

    quint32 count = 0;
    stream >> count;
    if (stream.canHold(count, minimumEntrySize)) {
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            QString key;
            stream >> key;
            if (stream.status() != QDataStream::Ok)
                break;
            const QVariant value = readLegacyVariant(stream);
            if (stream.status() == QDataStream::Ok)
                values.insert(key, value);
        }
    }
    if (stream.status() != QDataStream::Ok)
        values.clear();

    if (before != QDataStream::Ok) {
        stream.resetStatus();
        stream.setStatus(before);
    }
    return stream;
}

GDataStream &operator>>(GDataStream &stream, QString &text)
{
    const quint32 length = quint32(stream.peekInt32());
    if (length != nullMarker && !stream.canHold(length, 1, 4)) {
        text.clear();
        return stream;
    }
    plain(stream) >> text;
    return stream;
}

GDataStream &operator>>(GDataStream &stream, QStringList &list)
{
    list.clear();
    quint32 count = 0;
    stream >> count;
    if (!stream.canHold(count, 4))
        return stream;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString entry;
        stream >> entry;
        list.append(entry);
    }
    if (stream.status() != QDataStream::Ok)
        list.clear();
    return stream;
}

GDataStream &operator>>(GDataStream &stream, QPolygonF &polygon)
{
    polygon.clear();
    const quint32 count = quint32(stream.peekInt32());
    if (stream.canHold(count, 2 * 8, 4))
        plain(stream) >> polygon;
    return stream;
}
