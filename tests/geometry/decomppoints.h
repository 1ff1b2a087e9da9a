#pragma once

#include "decomppolygon.h"

#include <QPointF>
#include <QVector>

// Conversions between point lists and the decomposition library's polygons,
// which hold single-precision coordinates.
using Points = QVector<QPointF>;

inline DecompPolygon makePolygon(const Points &points)
{
    QVector<DecompPoint> vertices;
    for (const QPointF &p : points)
        vertices.append({float(p.x()), float(p.y())});
    return DecompPolygon(vertices.constData(), vertices.size());
}

inline Points pointsOf(const DecompPolygon &polygon)
{
    Points points;
    for (int i = 0; i < polygon.count; ++i)
        points.append(QPointF(polygon.x[i], polygon.y[i]));
    return points;
}
