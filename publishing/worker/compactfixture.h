#pragma once

#include "templatetags/lazymap.h"

#include <QHash>
#include <QPair>
#include <QPointF>
#include <QVariantMap>
#include <QVector>

#include <cstddef>

// A polygon fixture's map as the template reads it, its hull and its convex
// pieces held as their points alone, each corner once. Held as a value for
// each point, the outlines of a few long bodies took most of the worker's
// memory, so that a template going back over the bodies made every part
// again on every walk.
// The map, and an outline read by its name, are made when read, the same
// each time. Easy to get wrong: a name read alone must give what the whole
// map would; where the map lacks it, or the engine may read it of any map
// (its size, keys, items...), it is read of the whole map.
class CompactFixture final : public LazyMapSource
{
public:
    // A LazyMap carrying the fixture: its values but the outlines, the hull
    // (a PointList) and the pieces (a list of them). Where the copies are
    // not of those types, the map itself, each PointList made a list of
    // points.
    static QVariant standIn(QVariantMap values, const QVariant &hull, const QVariant &pieces);
    // What a copy holding PointLists reads as where no stand-in holds it.
    static QVariant expanded(const QVariant &copy);
    // The names the template reads the outlines by.
    static const QString &hullName();
    static const QString &piecesName();

    QVariantMap map(int index) override;
    QVariant entry(int index, const QString &name) override;
    int entryLength(int index, const QString &name) override;
    bool holds(int index, const std::function<bool(const QVariantMap &)> &test) override;
    // The estimated memory of what it holds (DataFootprint).
    size_t footprint() const { return m_footprint; }

private:
    CompactFixture(QVariantMap values, const QVector<QPointF> &hull,
                   const QVariantList &pieceCopies);

    // The point's place among the corners, added where it is new: a corner
    // is in the hull and in a few pieces.
    quint32 placeOf(const QPointF &point, QHash<QPair<quint64, quint64>, quint32> *places);
    QVariantList points(const quint32 *begin, const quint32 *end) const;
    QVariant hull() const;
    QVariant pieces() const;

    const QVariantMap m_values;
    // Each point once, the same in every bit.
    QVector<QPointF> m_corners;
    // The hull's and the pieces' points as their places among the corners,
    // the pieces' one after another, and where each piece ends.
    QVector<quint32> m_hull;
    QVector<quint32> m_piecePoints;
    QVector<int> m_pieceEnds;
    size_t m_footprint = 0;
};
