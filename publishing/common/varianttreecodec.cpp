#include "varianttreecodec.h"

#include "addressspaceheadroom.h"
#include "pointlist.h"
#include "taskthreads.h"

#include <QDataStream>
#include <QHash>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>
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
    SplitList, // a count of items and of parts, then each part: its count of
               // items and of bytes, and the items, written as a tree of
               // their own (texts numbered from zero)
    Points,    // a count, then each point's x and y as the 64 bits of a double
};

// A list of the root map (the bodies) with at least this many items is
// written and read in parts, on several threads at once: most of a
// publish's data is there, and each body's data is its own.
const int minimumSplitItems = 16;
const int partsPerThread = 4;
// A long list is cut into parts of at most this many items, which are
// written a part for each thread at a time: what waits to be handed on
// stays small however many bodies there are. Smaller parts cost the reader
// memory: each is read with tables of its own.
const int maximumPartItems = 64;
// The parts are small trees; the reader's threads need little stack.
const uint partStackBytes = 4 * 1024 * 1024;

class Writer
{
public:
    // Only the writer of a whole tree splits the root map's long lists.
    enum Splitting { SplitRootLists, WholeLists };

    Writer(QByteArray *bytes, Splitting splitting) : m_bytes(bytes), m_splitting(splitting) { }
    // A writer that hands its bytes on in pieces, splitting the root lists.
    explicit Writer(const VariantTreeCodec::PieceWriter *pieces)
        : m_bytes(&m_buffer), m_splitting(SplitRootLists), m_pieces(pieces)
    {
    }

    // What is still held goes on.
    void flush()
    {
        if (!m_pieces || m_buffer.isEmpty())
            return;
        (*m_pieces)(m_buffer);
        m_buffer.clear();
    }

    void write(const QVariant &value)
    {
        if (m_pieces && m_buffer.size() >= VariantTreeCodec::pieceBytes)
            flush();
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
        case QMetaType::QVariantList: {
            const auto &list = *static_cast<const QVariantList *>(value.constData());
            if (m_splitting == SplitRootLists && m_depth == 1 && list.size() >= minimumSplitItems)
                putSplitList(list);
            else
                putList(list);
            return;
        }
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
        ++m_depth;
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            putText(entry.key());
            write(entry.value());
        }
        --m_depth;
    }

    void putList(const QVariantList &list)
    {
        putTag(List);
        putCount(list.size());
        ++m_depth;
        for (const QVariant &value : list)
            write(value);
        --m_depth;
    }

    // The parts share no texts, so that each is written, and read, apart.
    // They are made on several threads, and go on once made.
    void putSplitList(const QVariantList &list)
    {
        const int threads = QThread::idealThreadCount();
        const int parts = std::max(std::min(list.size(), partsPerThread * threads),
                                   (list.size() + maximumPartItems - 1) / maximumPartItems);
        // A part for each thread at a time, on threads that serve every wave.
        const int wave = threads;
        TaskThreads pool(threads, partStackBytes);
        putTag(SplitList);
        putCount(list.size());
        putCount(parts);
        for (int first = 0; first < parts; first += wave) {
            const int last = std::min(parts, first + wave);
            std::vector<QByteArray> partBytes(static_cast<size_t>(last - first));
            std::vector<std::function<void()>> jobs;
            for (int part = first; part < last; ++part) {
                jobs.emplace_back([&list, &partBytes, first, part, parts] {
                    AddressSpaceHeadroom::check();
                    Writer writer(&partBytes[size_t(part - first)], WholeLists);
                    for (int i = firstItem(list.size(), part, parts);
                         i < firstItem(list.size(), part + 1, parts); ++i)
                        writer.write(list.at(i));
                });
            }
            pool.runEach(jobs);
            for (int part = first; part < last; ++part) {
                QByteArray &bytes = partBytes[size_t(part - first)];
                putCount(firstItem(list.size(), part + 1, parts)
                         - firstItem(list.size(), part, parts));
                putCount(bytes.size());
                putBytes(bytes);
                bytes = QByteArray();
            }
        }
    }

    // Bytes made apart go on as they are, without a copy, where the writer
    // hands its bytes on.
    void putBytes(const QByteArray &bytes)
    {
        if (!m_pieces) {
            m_bytes->append(bytes);
            return;
        }
        flush();
        (*m_pieces)(bytes);
    }

    static int firstItem(int items, int part, int parts)
    {
        return int(qint64(items) * part / parts);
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

    QByteArray m_buffer;
    QByteArray *m_bytes;
    const Splitting m_splitting;
    const VariantTreeCodec::PieceWriter *m_pieces = nullptr;
    int m_depth = 0;
    QHash<QString, quint32> m_texts;
};

// The map {x, y} of each point read so far, by the bits of its
// coordinates, as they print: every corner of an outline is in its hull and
// in a few of its pieces, and the worker makes the corner's map once. Open
// addressing in one array, as there is a lookup for every point; a slot
// without a map is free.
class PointMaps
{
public:
    const QVariant &map(quint64 x, quint64 y)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        size_t slot = first(x, y);
        for (; m_slots[slot].map.isValid(); slot = (slot + 1) & (m_slots.size() - 1)) {
            if (m_slots[slot].x == x && m_slots[slot].y == y)
                return m_slots[slot].map;
        }
        m_slots[slot] = Slot {x, y, pointMap(x, y)};
        ++m_count;
        return m_slots[slot].map;
    }

private:
    struct Slot
    {
        quint64 x = 0;
        quint64 y = 0;
        QVariant map;
    };

    static constexpr size_t initialSlots = 256;

    static double number(quint64 bits)
    {
        double number = 0;
        std::memcpy(&number, &bits, sizeof(number));
        return number;
    }

    static QVariant pointMap(quint64 x, quint64 y)
    {
        return QVariantMap {{QStringLiteral("x"), number(x)}, {QStringLiteral("y"), number(y)}};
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
        std::vector<Slot> old(std::max(initialSlots, 2 * m_slots.size()));
        old.swap(m_slots);
        for (Slot &slot : old) {
            if (!slot.map.isValid())
                continue;
            size_t free = first(slot.x, slot.y);
            while (m_slots[free].map.isValid())
                free = (free + 1) & (m_slots.size() - 1);
            m_slots[free] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

class Reader
{
public:
    Reader(const char *data, qint64 size) : m_at(data), m_end(data + size) { }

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
        case SplitList:
            return splitList();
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

    // The parts are checked to lie within the bytes and to hold the count
    // of items before any is read.
    QVariant splitList()
    {
        struct Part
        {
            const char *data;
            qint64 size;
            quint32 items;
        };
        // A part's counts take eight bytes.
        const qint64 count = takeCount(0);
        const qint64 parts = takeCount(8);
        std::vector<Part> spans;
        qint64 items = 0;
        for (qint64 part = 0; part < parts && m_ok; ++part) {
            const quint32 partItems = take<quint32>();
            const qint64 size = takeCount(1);
            if (!m_ok)
                break;
            spans.push_back(Part {m_at, size, partItems});
            m_at += size;
            items += partItems;
        }
        if (!m_ok || items != count)
            return failed();
        std::vector<QVariantList> lists(spans.size());
        std::vector<char> whole(spans.size(), 0);
        std::vector<std::function<void()>> jobs;
        for (size_t part = 0; part < spans.size(); ++part) {
            jobs.emplace_back([&spans, &lists, &whole, part] {
                Reader reader(spans[part].data, spans[part].size);
                QVariantList &list = lists[part];
                list.reserve(int(spans[part].items));
                for (quint32 i = 0; i < spans[part].items && reader.ok(); ++i)
                    list.append(reader.read());
                whole[part] = reader.ok() && reader.atEnd();
            });
        }
        TaskThreads::runTogether(jobs, partStackBytes);
        QVariantList list;
        list.reserve(int(count));
        for (size_t part = 0; part < spans.size(); ++part) {
            if (!whole[part])
                return failed();
            list.append(lists[part]);
        }
        return list;
    }

    // Equal points share their map, within this reader.
    QVariant points()
    {
        const qint64 count = takeCount(2 * sizeof(quint64));
        QVariantList list;
        list.reserve(int(std::max<qint64>(count, 0)));
        for (qint64 i = 0; i < count; ++i) {
            const quint64 x = qFromLittleEndian<quint64>(m_at);
            const quint64 y = qFromLittleEndian<quint64>(m_at + sizeof(x));
            m_at += 2 * sizeof(x);
            list.append(m_pointMaps.map(x, y));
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
    PointMaps m_pointMaps;
};

} // namespace

void VariantTreeCodec::encode(const QVariant &tree, QByteArray *bytes)
{
    Writer(bytes, Writer::SplitRootLists).write(tree);
}

void VariantTreeCodec::encode(const QVariant &tree, const PieceWriter &write)
{
    Writer writer(&write);
    writer.write(tree);
    writer.flush();
}

bool VariantTreeCodec::decode(const char *data, qint64 size, QVariant *tree)
{
    Reader reader(data, size);
    *tree = reader.read();
    return reader.ok() && reader.atEnd();
}
