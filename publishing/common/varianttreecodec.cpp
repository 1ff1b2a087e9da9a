#include "varianttreecodec.h"

#include "pointlist.h"

#include <QDataStream>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// What follows each tag byte; numbers are little-endian.
enum Tag : quint8 {
    Invalid,
    False,
    True,
    Int,       // qint32
    UInt,      // quint32
    LongLong,  // qint64
    ULongLong, // quint64
    Double,    // the 64 bits
    Float,     // the 32 bits
    NullText,
    NewText,   // a count of UTF-16 code units and the units; it joins the texts
    Text,      // the index of an earlier text
    Map,       // a count, then each key as a text and its value, in key order
    List,      // a count, then the values
    Other,     // a count of bytes and the QVariant in QDataStream's Qt 5.15 form
    Points = 16, // a count, then each point's x and y as the 64 bits of a double
};

class Writer
{
public:
    explicit Writer(QByteArray *bytes) : m_bytes(bytes) { }

    void write(const QVariant &value)
    {
        switch (value.userType()) {
        case QMetaType::UnknownType:
            putTag(Invalid);
            return;
        case QMetaType::Bool:
            putTag(value.toBool() ? True : False);
            return;
        case QMetaType::Int:
            return putBits<qint32>(Int, value);
        case QMetaType::UInt:
            return putBits<quint32>(UInt, value);
        case QMetaType::LongLong:
            return putBits<qint64>(LongLong, value);
        case QMetaType::ULongLong:
            return putBits<quint64>(ULongLong, value);
        case QMetaType::Double:
            return putBits<quint64>(Double, value);
        case QMetaType::Float:
            return putBits<quint32>(Float, value);
        case QMetaType::QString:
            putText(*static_cast<const QString *>(value.constData()));
            return;
        case QMetaType::QVariantMap:
            putMap(*static_cast<const QVariantMap *>(value.constData()));
            return;
        case QMetaType::QVariantList:
            putList(*static_cast<const QVariantList *>(value.constData()));
            return;
        default:
            if (value.userType() == qMetaTypeId<PointList>())
                putPoints(static_cast<const PointList *>(value.constData())->points());
            else
                putOther(value);
        }
    }

private:
    void putTag(Tag tag) { m_bytes->append(char(tag)); }

    template <typename Number>
    void put(Number number)
    {
        const Number little = qToLittleEndian(number);
        m_bytes->append(reinterpret_cast<const char *>(&little), sizeof(little));
    }

    // The bits of a number the value holds, of the size of Bits.
    template <typename Bits>
    void putBits(Tag tag, const QVariant &value)
    {
        Bits bits = 0;
        std::memcpy(&bits, value.constData(), sizeof(bits));
        putTag(tag);
        put(bits);
    }

    void putCount(int count) { put(quint32(count)); }

    void putText(const QString &text)
    {
        if (text.isNull()) {
            putTag(NullText);
            return;
        }
        const auto known = m_texts.constFind(text);
        if (known != m_texts.constEnd()) {
            putTag(Text);
            put(*known);
            return;
        }
        m_texts.insert(text, quint32(m_texts.size()));
        putTag(NewText);
        putCount(text.size());
        for (const QChar c : text)
            put(c.unicode());
    }

    void putMap(const QVariantMap &map)
    {
        putTag(Map);
        putCount(map.size());
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            putText(entry.key());
            write(entry.value());
        }
    }

    void putList(const QVariantList &list)
    {
        putTag(List);
        putCount(list.size());
        for (const QVariant &value : list)
            write(value);
    }

    // The coordinates in one block, as the points lie in memory on a
    // little-endian machine.
    void putPoints(const QVector<QPointF> &points)
    {
        static_assert(sizeof(QPointF) == 2 * sizeof(quint64), "a point is two doubles");
        putTag(Points);
        putCount(points.size());
        const int at = m_bytes->size();
        m_bytes->resize(at + points.size() * int(sizeof(QPointF)));
        qToLittleEndian<quint64>(points.constData(), 2 * points.size(), m_bytes->data() + at);
    }

    void putOther(const QVariant &value)
    {
        QByteArray encoded;
        QDataStream stream(&encoded, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        stream << value;
        putTag(Other);
        putCount(encoded.size());
        m_bytes->append(encoded);
    }

    QByteArray *m_bytes;
    QHash<QString, quint32> m_texts;
};

// The value of each point read so far, by the bits of its coordinates, as
// they print: every corner of an outline is in its hull and in a few of its
// pieces, and the worker makes the corner's value once. Open
// addressing in an array of indexes into the points, as there is a lookup
// for every point; growing the table rehashes indexes, not maps.
class PointValues
{
public:

    const QVariant &value(quint64 x, quint64 y)
    {
        if (2 * (m_points.size() + 1) > m_slots.size())
            grow();
        size_t slot = first(x, y);
        for (; m_slots[slot] != freeSlot; slot = (slot + 1) & (m_slots.size() - 1)) {
            const Point &point = m_points[m_slots[slot]];
            if (point.x == x && point.y == y)
                return point.value;
        }
        m_slots[slot] = quint32(m_points.size());
        m_points.push_back(Point {x, y, pointMap(number(x), number(y))});
        return m_points.back().value;
    }

private:
    struct Point
    {
        quint64 x = 0;
        quint64 y = 0;
        QVariant value;
    };

    static constexpr size_t initialSlots = 256;
    static constexpr quint32 freeSlot = ~quint32(0);

    static double number(quint64 bits)
    {
        double number = 0;
        std::memcpy(&number, &bits, sizeof(number));
        return number;
    }

    size_t first(quint64 x, quint64 y) const
    {
        // A coordinate's differences are mostly in its high bits: the turn
        // sets y's apart from x's, and the finaliser of MurmurHash3 carries
        // every bit into the low ones the table uses.
        quint64 mixed = x ^ (y << 32 | y >> 32);
        mixed ^= mixed >> 33;
        mixed *= 0xff51afd7ed558ccdULL;
        mixed ^= mixed >> 33;
        mixed *= 0xc4ceb9fe1a85ec53ULL;
        mixed ^= mixed >> 33;
        return size_t(mixed) & (m_slots.size() - 1);
    }

    void grow()
    {
        m_slots.assign(std::max(initialSlots, 2 * m_slots.size()), freeSlot);
        for (quint32 index = 0; index < m_points.size(); ++index) {
            size_t free = first(m_points[index].x, m_points[index].y);
            while (m_slots[free] != freeSlot)
                free = (free + 1) & (m_slots.size() - 1);
            m_slots[free] = index;
        }
    }

    static QVariant pointMap(double x, double y)
    {
        return QVariantMap {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
    }

    std::vector<quint32> m_slots;
    std::vector<Point> m_points;
};

class Reader
{
public:
    Reader(const char *data, qint64 size, VariantTreeCodec::PointLists pointLists)
        : m_at(data), m_end(data + size), m_pointLists(pointLists)
    {
    }

    bool atEnd() const { return m_at == m_end; }
    bool ok() const { return m_ok; }

    QVariant read()
    {
        switch (take<quint8>()) {
        case Invalid:
            return QVariant();
        case False:
            return false;
        case True:
            return true;
        case Int:
            return take<qint32>();
        case UInt:
            return take<quint32>();
        case LongLong:
            return take<qint64>();
        case ULongLong:
            return take<quint64>();
        case Double:
            return takeFloating<double, quint64>();
        case Float:
            return takeFloating<float, quint32>();
        case NullText:
            return QString();
        case NewText:
            return newText();
        case Text:
            return knownText();
        case Map:
            return map();
        case List:
            return list();
        case Other:
            return other();
        case Points:
            return points();
        default:
            return failed();
        }
    }

private:
    QVariant failed()
    {
        m_ok = false;
        m_at = m_end;
        return QVariant();
    }

    template <typename Number>
    Number take()
    {
        if (m_end - m_at < qint64(sizeof(Number))) {
            failed();
            return Number();
        }
        const Number number = qFromLittleEndian<Number>(m_at);
        m_at += sizeof(Number);
        return number;
    }

    template <typename Floating, typename Bits>
    Floating takeFloating()
    {
        const Bits bits = take<Bits>();
        Floating number = 0;
        std::memcpy(&number, &bits, sizeof(number));
        return number;
    }

    // A count of items of at least that many bytes each, or -1 when the
    // bytes left cannot hold them.
    qint64 takeCount(qint64 itemBytes)
    {
        const quint32 count = take<quint32>();
        if (!m_ok || qint64(count) * itemBytes > m_end - m_at) {
            failed();
            return -1;
        }
        return count;
    }

    QString textAfterTag()
    {
        switch (take<quint8>()) {
        case NullText:
            return QString();
        case NewText:
            return newText();
        case Text:
            return knownText();
        default:
            failed();
            return QString();
        }
    }

    QString newText()
    {
        const qint64 size = takeCount(sizeof(ushort));
        if (size < 0)
            return QString();
        QString text(int(size), Qt::Uninitialized);
        qFromLittleEndian<ushort>(m_at, size, text.data());
        m_at += size * qint64(sizeof(ushort));
        m_texts.push_back(text);
        return text;
    }

    QString knownText()
    {
        const quint32 index = take<quint32>();
        if (!m_ok || index >= m_texts.size()) {
            failed();
            return QString();
        }
        return m_texts[index];
    }

    QVariant map()
    {
        // A key and a value take two bytes at least.
        const qint64 count = takeCount(2);
        QVariantMap map;
        for (qint64 i = 0; i < count && m_ok; ++i) {
            const QString key = textAfterTag();
            const QVariant value = read();
            // The keys come in order, so each goes to the end.
            map.insert(map.constEnd(), key, value);
        }
        return map;
    }

    QVariant list()
    {
        const qint64 count = takeCount(1);
        QVariantList list;
        list.reserve(int(std::max<qint64>(count, 0)));
        for (qint64 i = 0; i < count && m_ok; ++i)
            list.append(read());
        return list;
    }

    // Equal points share their value, within this reader.
    QVariant points()
    {
        const qint64 count = takeCount(2 * sizeof(quint64));
        if (m_pointLists == VariantTreeCodec::PointLists::Kept) {
            QVector<QPointF> points(int(std::max<qint64>(count, 0)));
            qFromLittleEndian<quint64>(m_at, 2 * points.size(), points.data());
            m_at += points.size() * qint64(sizeof(QPointF));
            return QVariant::fromValue(PointList(points));
        }
        QVariantList list;
        list.reserve(int(std::max<qint64>(count, 0)));
        for (qint64 i = 0; i < count; ++i) {
            const quint64 x = qFromLittleEndian<quint64>(m_at);
            const quint64 y = qFromLittleEndian<quint64>(m_at + sizeof(x));
            m_at += 2 * sizeof(x);
            list.append(m_pointValues.value(x, y));
        }
        return list;
    }

    QVariant other()
    {
        const qint64 size = takeCount(1);
        if (size < 0)
            return QVariant();
        QDataStream stream(QByteArray::fromRawData(m_at, int(size)));
        stream.setVersion(QDataStream::Qt_5_15);
        QVariant value;
        stream >> value;
        m_at += size;
        if (stream.status() != QDataStream::Ok || !stream.atEnd())
            return failed();
        return value;
    }

    const char *m_at;
    const char *const m_end;
    bool m_ok = true;
    std::vector<QString> m_texts;
    const VariantTreeCodec::PointLists m_pointLists;
    PointValues m_pointValues;
};

} // namespace

void VariantTreeCodec::encode(const QVariant &tree, QByteArray *bytes)
{
    Writer(bytes).write(tree);
}

bool VariantTreeCodec::decode(const char *data, qint64 size, QVariant *tree,
                              PointLists pointLists)
{
    Reader reader(data, size, pointLists);
    *tree = reader.read();
    return reader.ok() && reader.atEnd();
}
