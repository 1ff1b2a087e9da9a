#include "gdatastream.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>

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
// Lists and tables nested deeper than this are damaged data; the limit also
// bounds the recursion.
constexpr int maximumNesting = 16;
// The path value type of the widget library. Qt stores a value of a type
// registered at run time under the type's name, closing zero included.
constexpr char fileNameTypeName[] = "GFileName";

QDataStream &plain(GDataStream &stream)
{
    return stream;
}

QVariant refuse(GDataStream &stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
    return QVariant();
}

QVariant readValue(GDataStream &stream, int nesting);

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

// Only for types whose encoding Qt reads without allocating for a count.
QVariant readByQt(GDataStream &stream)
{
    QVariant value;
    plain(stream) >> value;
    return value;
}

QVariant readInvalid(GDataStream &stream)
{
    QVariant value = readByQt(stream);
    // Older files wrote a null string after an invalid value; Qt 5 no longer
    // reads it.
    if (quint32(stream.peekInt32()) == nullMarker) {
        QString discarded;
        stream >> discarded;
    }
    return value;
}

// A string or polygon value, whose length or count Qt allocates for at once.
QVariant readCounted(GDataStream &stream, qint64 itemSize)
{
    const quint32 count = quint32(stream.peekInt32(variantHeaderSize));
    const bool nullText = itemSize == 1 && count == nullMarker;
    if (!nullText && !stream.canHold(count, itemSize, variantHeaderSize + 4))
        return QVariant();
    return readByQt(stream);
}

// Qt looks a stored type name up among all registered types; only the path
// type may be asked for.
QVariant readFileName(GDataStream &stream)
{
    const QByteArray name(fileNameTypeName, sizeof fileNameTypeName);
    const int nameOffset = variantHeaderSize + 4;
    if (stream.peekInt32(variantHeaderSize) != name.size()
        || stream.device()->peek(nameOffset + name.size()).mid(nameOffset) != name)
        return refuse(stream);
    return readByQt(stream);
}

// Consumes the type id and the null flag; Qt keeps the flag's lowest bit.
bool readNullFlag(GDataStream &stream)
{
    quint32 type = 0;
    qint8 isNull = 0;
    stream >> type >> isNull;
    return (isNull & 1) != 0;
}

// The content as Qt's loader would hold it, null flag included.
template<typename T> QVariant containerValue(bool isNull, const T &content)
{
    if (!isNull)
        return QVariant::fromValue(content);
    QVariant value(QVariant::Type(qMetaTypeId<T>()));
    *static_cast<T *>(value.data()) = content;
    return value;
}

QVariantList readList(GDataStream &stream, int nesting)
{
    QVariantList list;
    quint32 count = 0;
    stream >> count;
    if (!stream.canHold(count, variantHeaderSize))
        return list;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i)
        list.append(readValue(stream, nesting));
    if (stream.status() != QDataStream::Ok)
        list.clear();
    return list;
}

// A later entry under a key already read replaces the earlier one.
template<typename Table> Table readTable(GDataStream &stream, int nesting)
{
    Table table;
    quint32 count = 0;
    stream >> count;
    if (!stream.canHold(count, minimumEntrySize))
        return table;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        stream >> key;
        if (stream.status() != QDataStream::Ok)
            break;
        const QVariant value = readValue(stream, nesting);
        if (stream.status() == QDataStream::Ok)
            table.insert(key, value);
    }
    if (stream.status() != QDataStream::Ok)
        table.clear();
    return table;
}

QVariant readNested(GDataStream &stream, qint32 type, int nesting)
{
    if (nesting >= maximumNesting)
        return refuse(stream);
    const bool isNull = readNullFlag(stream);
    switch (type) {
    case QMetaType::QVariantList:
        return containerValue(isNull, readList(stream, nesting + 1));
    case QMetaType::QVariantMap:
        return containerValue(isNull, readTable<QVariantMap>(stream, nesting + 1));
    default:
        return containerValue(isNull, readTable<QVariantHash>(stream, nesting + 1));
    }
}

// Only the types that values of documents, bodies and fixtures can hold are
// read; any other id would let the data choose what Qt constructs.
QVariant readValue(GDataStream &stream, int nesting)
{
    const qint32 type = stream.peekInt32();
    switch (type) {
    case legacyFloatType:
        return readLegacyFloat(stream);
    case QMetaType::UnknownType:
        return readInvalid(stream);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QPointF:
        return readByQt(stream);
    case QMetaType::QString:
        return readCounted(stream, 1);
    case QMetaType::QPolygonF:
        return readCounted(stream, 2 * 8);
    case QMetaType::QStringList: {
        const bool isNull = readNullFlag(stream);
        QStringList list;
        stream >> list;
        return containerValue(isNull, list);
    }
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return readNested(stream, type, nesting);
    case QMetaType::User:
        return readFileName(stream);
    default:
        return refuse(stream);
    }
}

} // namespace

GDataStream::GDataStream(QIODevice *device) : QDataStream(device) { }

void GDataStream::setDevice(QIODevice *device)
{
    QDataStream::setDevice(device);
    m_deviceSize = -1;
}

qint32 GDataStream::peekInt32(int offset) const
{
    if (!device())
        return 0;
    const QByteArray bytes = device()->peek(offset + 4);
    if (bytes.size() < offset + 4)
        return 0;
    return qFromBigEndian<qint32>(bytes.constData() + offset);
}

qint64 GDataStream::bytesLeft()
{
    QIODevice *source = device();
    if (!source)
        return 0;
    if (source->isSequential())
        return source->bytesAvailable();
    if (m_deviceSize < 0)
        m_deviceSize = source->size();
    return std::max<qint64>(0, m_deviceSize - source->pos());
}

bool GDataStream::canHold(quint32 count, qint64 itemSize, qint64 headerSize)
{
    const qint64 left = bytesLeft();
    if (headerSize + qint64(count) * itemSize <= left)
        return true;
    setStatus(QDataStream::ReadCorruptData);
    return false;
}

QVariant readLegacyVariant(GDataStream &stream)
{
    return readValue(stream, 0);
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
    values = readTable<QHash<QString, QVariant>>(stream, 0);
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

// The points in one block, as Qt writes them: a project's outlines are most
// of its bytes, which a read number by number through the stream spends
// longer on than on anything else in the file.
GDataStream &operator>>(GDataStream &stream, QPolygonF &polygon)
{
    polygon.clear();
    const quint32 count = quint32(stream.peekInt32());
    if (!stream.canHold(count, 2 * 8, 4))
        return stream;
    if (stream.version() >= QDataStream::Qt_4_6
        && stream.floatingPointPrecision() == QDataStream::SinglePrecision) {
        plain(stream) >> polygon;
        return stream;
    }
    static_assert(sizeof(QPointF) == 2 * sizeof(double), "a point is two doubles");
    const int bytes = int(count) * int(sizeof(QPointF));
    polygon.resize(int(count));
    char *points = reinterpret_cast<char *>(polygon.data());
    if (stream.skipRawData(4) != 4 || stream.readRawData(points, bytes) != bytes) {
        polygon.clear();
        stream.setStatus(QDataStream::ReadPastEnd);
        return stream;
    }
    if (stream.byteOrder() == QDataStream::BigEndian)
        qFromBigEndian<quint64>(points, 2 * qsizetype(count), points);
    else
        qFromLittleEndian<quint64>(points, 2 * qsizetype(count), points);
    return stream;
}
