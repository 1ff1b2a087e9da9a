/*
 * Holds a polygon fixture's outlines as places in one table of distinct corners and builds the
 * lists of points anew at each read. standIn chooses between this form and a plain map; the
 * constructor fills the table through placeOf, and map, entry and entryLength answer from it.
 * Nothing held changes after construction, which is what keeps repeated reads the same.
 */
#include "compactfixture.h"

#include "datafootprint.h"
#include "pointlist.h"

#include <QVariantList>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Names the engine may read of any map, whatever it holds.
bool isReadOfAnyMap(const QString &name)
{
    return name == QLatin1String("items") || name == QLatin1String("keys")
        || name == QLatin1String("values") || name == QLatin1String("size")
        || name == QLatin1String("count");
}

bool isPointList(const QVariant &value)
{
    return value.userType() == qMetaTypeId<PointList>();
}

const QVector<QPointF> &pointsOf(const QVariant &pointList)
{
    // The cast is unchecked: the value must have passed isPointList.
    return static_cast<const PointList *>(pointList.constData())->points();
}

QVariantList pointsList(const QVector<QPointF> &points)
{
    QVariantList list;
    list.reserve(points.size());
    for (const QPointF &point : points)
        list.append(LazyPoint::variant(point.x(), point.y()));
    return list;
}

// Bits are compared in place of numbers, so 0.0 and -0.0 stay two corners and each is read back
// with its own sign.
quint64 bitsOf(double number)
{
    quint64 bits = 0;
    std::memcpy(&bits, &number, sizeof(bits));
    return bits;
}

// A vector's block: its header and its room.
template <typename Item>
size_t vectorBytes(const QVector<Item> &items)
{
    const size_t headerBytes = 24;
    // Counts the room taken, not the items in use.
    return headerBytes + size_t(items.capacity()) * sizeof(Item);
}

} // namespace

QVariant CompactFixture::standIn(QVariantMap values, const QVariant &hull, const QVariant &pieces)
{
    const QVariantList pieceCopies = pieces.toList();
    // toList gives an empty list for a value that is no list, and all_of holds for an empty list,
    // so the type of pieces is tested as well. A true list with no pieces is still compact.
    const bool compact = isPointList(hull) && pieces.userType() == QMetaType::QVariantList
        && std::all_of(pieceCopies.cbegin(), pieceCopies.cend(), isPointList);
    if (!compact) {
        values.insert(hullName(), expanded(hull));
        values.insert(piecesName(), expanded(pieces));
        return values;
    }
    std::shared_ptr<CompactFixture> fixture(
        new CompactFixture(std::move(values), pointsOf(hull), pieceCopies));
    LazyMapSource *source = fixture.get();
    // The LazyMap carries the shared pointer, which keeps the source pointer beside it valid. The
    // index is 0 as the fixture stands for a single map.
    return QVariant::fromValue(LazyMap {source, 0, std::move(fixture)});
}

QVariant CompactFixture::expanded(const QVariant &copy)
{
    if (isPointList(copy))
        return pointsList(pointsOf(copy));
    // Lists are searched at any depth, but a map is returned as it is, even if it holds a
    // PointList.
    if (copy.userType() != QMetaType::QVariantList)
        return copy;
    QVariantList list;
    for (const QVariant &item : *static_cast<const QVariantList *>(copy.constData()))
        list.append(expanded(item));
    return list;
}

const QString &CompactFixture::hullName()
{
    static const QString name = QStringLiteral("hull");
    return name;
}

const QString &CompactFixture::piecesName()
{
    static const QString name = QStringLiteral("polygons");
    return name;
}

CompactFixture::CompactFixture(QVariantMap values, const QVector<QPointF> &hull,
                               const QVariantList &pieceCopies)
    : m_values(std::move(values))
{
    // Serves only to find repeated corners while building. A hull A B C D cut into A B C and A C D
    // gives four corners, hull places 0 1 2 3, piece places 0 1 2 0 2 3 and piece ends 3 and 6.
    QHash<QPair<quint64, quint64>, quint32> places;
    m_hull.reserve(hull.size());
    for (const QPointF &point : hull)
        m_hull.append(placeOf(point, &places));
    m_pieceEnds.reserve(pieceCopies.size());
    for (const QVariant &piece : pieceCopies) {
        for (const QPointF &point : pointsOf(piece))
            m_piecePoints.append(placeOf(point, &places));
        m_pieceEnds.append(m_piecePoints.size());
    }
    m_corners.squeeze();
    m_piecePoints.squeeze();
    // Measured after the squeezing, since vectorBytes goes by capacity.
    m_footprint = DataFootprint::bytes(m_values) + vectorBytes(m_corners) + vectorBytes(m_hull)
        + vectorBytes(m_piecePoints) + vectorBytes(m_pieceEnds);
}

quint32 CompactFixture::placeOf(const QPointF &point,
                                QHash<QPair<quint64, quint64>, quint32> *places)
{
    const QPair<quint64, quint64> bits(bitsOf(point.x()), bitsOf(point.y()));
    const auto found = places->constFind(bits);
    if (found != places->constEnd())
        return found.value();
    // The size before the append is the index the new corner gets.
    const quint32 place = quint32(m_corners.size());
    places->insert(bits, place);
    m_corners.append(point);
    return place;
}

QVariantMap CompactFixture::map(int)
{
    QVariantMap map = m_values;
    // Replaces any value already under that name; entry tests the outline names first, so both
    // ways of reading agree.
    map.insert(hullName(), hull());
    map.insert(piecesName(), pieces());
    return map;
}

QVariant CompactFixture::entry(int, const QString &name)
{
    if (name == hullName())
        return hull();
    if (name == piecesName())
        return pieces();
    // Must come before the lookup: a value stored under such a name would otherwise be given
    // directly. The null returned is the same as for a name m_values lacks.
    if (isReadOfAnyMap(name))
        return QVariant();
    return m_values.value(name);
}

int CompactFixture::entryLength(int, const QString &name)
{
    // Lengths come from the places alone, with no point built. For the pieces it is their number,
    // not that of their points: ends 3 and 6 give 2.
    if (name == hullName())
        return m_hull.size();
    if (name == piecesName())
        return m_pieceEnds.size();
    return -1;
}

bool CompactFixture::holds(int index, const std::function<bool(const QVariantMap &)> &test)
{
    // The test gets the whole map, so both outlines are built for it.
    return test(map(index));
}

QVariantList CompactFixture::points(const quint32 *begin, const quint32 *end) const
{
    QVariantList list;
    list.reserve(int(end - begin));
    for (const quint32 *place = begin; place != end; ++place) {
        const QPointF &point = m_corners.at(int(*place));
        list.append(LazyPoint::variant(point.x(), point.y()));
    }
    return list;
}

QVariant CompactFixture::hull() const
{
    return points(m_hull.cbegin(), m_hull.cend());
}

QVariant CompactFixture::pieces() const
{
    QVariantList pieces;
    pieces.reserve(m_pieceEnds.size());
    // Each piece begins where the one before it ended: ends 3 and 6 give places 0 to 2 and 3 to 5.
    // Two equal ends give an empty piece.
    int begin = 0;
    for (const int end : m_pieceEnds) {
        // A list appended to a list would join it.
        pieces.append(QVariant(points(m_piecePoints.cbegin() + begin, m_piecePoints.cbegin() + end)));
        begin = end;
    }
    return pieces;
}
