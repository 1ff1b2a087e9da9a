#include "compactfixture.h"

#include "datafootprint.h"
#include "pointlist.h"

#include <QVariantList>

#include <algorithm>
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
    return static_cast<const PointList *>(pointList.constData())->points();
}

QVariantList pointsList(const QPointF *begin, const QPointF *end)
{
    QVariantList list;
    list.reserve(int(end - begin));
    for (const QPointF *point = begin; point != end; ++point)
        list.append(LazyPoint::variant(point->x(), point->y()));
    return list;
}

// A vector's block: its header and its room.
template <typename Item>
size_t vectorBytes(const QVector<Item> &items)
{
    const size_t headerBytes = 24;
    return headerBytes + size_t(items.capacity()) * sizeof(Item);
}

} // namespace

QVariant CompactFixture::standIn(QVariantMap values, const QVariant &hull, const QVariant &pieces)
{
    const QVariantList pieceCopies = pieces.toList();
    const bool compact = isPointList(hull) && pieces.userType() == QMetaType::QVariantList
        && std::all_of(pieceCopies.cbegin(), pieceCopies.cend(), isPointList);
    if (!compact) {
        values.insert(hullName(), expanded(hull));
        values.insert(piecesName(), expanded(pieces));
        return values;
    }
    QVector<int> ends;
    ends.reserve(pieceCopies.size());
    int pointCount = 0;
    for (const QVariant &piece : pieceCopies) {
        pointCount += pointsOf(piece).size();
        ends.append(pointCount);
    }
    QVector<QPointF> points;
    points.reserve(pointCount);
    for (const QVariant &piece : pieceCopies)
        points.append(pointsOf(piece));
    std::shared_ptr<CompactFixture> fixture(
        new CompactFixture(std::move(values), pointsOf(hull), std::move(points), std::move(ends)));
    LazyMapSource *source = fixture.get();
    return QVariant::fromValue(LazyMap {source, 0, std::move(fixture)});
}

QVariant CompactFixture::expanded(const QVariant &copy)
{
    if (isPointList(copy)) {
        const QVector<QPointF> &points = pointsOf(copy);
        return pointsList(points.cbegin(), points.cend());
    }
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

CompactFixture::CompactFixture(QVariantMap values, QVector<QPointF> hull,
                               QVector<QPointF> piecePoints, QVector<int> pieceEnds)
    : m_values(std::move(values)), m_hull(std::move(hull)), m_piecePoints(std::move(piecePoints)),
      m_pieceEnds(std::move(pieceEnds))
{
    m_footprint = DataFootprint::bytes(m_values) + vectorBytes(m_hull)
        + vectorBytes(m_piecePoints) + vectorBytes(m_pieceEnds);
}

QVariantMap CompactFixture::map(int)
{
    QVariantMap map = m_values;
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
    if (isReadOfAnyMap(name))
        return QVariant();
    return m_values.value(name);
}

int CompactFixture::entryLength(int, const QString &name)
{
    if (name == hullName())
        return m_hull.size();
    if (name == piecesName())
        return m_pieceEnds.size();
    return -1;
}

bool CompactFixture::holds(int index, const std::function<bool(const QVariantMap &)> &test)
{
    return test(map(index));
}

QVariant CompactFixture::hull() const
{
    return pointsList(m_hull.cbegin(), m_hull.cend());
}

QVariant CompactFixture::pieces() const
{
    QVariantList pieces;
    pieces.reserve(m_pieceEnds.size());
    int begin = 0;
    for (const int end : m_pieceEnds) {
        // A list appended to a list would join it.
        pieces.append(
            QVariant(pointsList(m_piecePoints.cbegin() + begin, m_piecePoints.cbegin() + end)));
        begin = end;
    }
    return pieces;
}
