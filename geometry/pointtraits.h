#pragma once

#include <QLine>
#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>

// The types that go with a point type in the shared integer and double
// geometry. Area is wide enough for the doubled signed area of corners of
// that type: 64-bit integers keep integer areas exact.
template<typename Point> struct PointTraits;

template<> struct PointTraits<QPoint>
{
    using Coordinate = int;
    using Area = qint64;
    using Line = QLine;
    using Polygon = QPolygon;
};

template<> struct PointTraits<QPointF>
{
    using Coordinate = qreal;
    using Area = double;
    using Line = QLineF;
    using Polygon = QPolygonF;
};
