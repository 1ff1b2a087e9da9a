#pragma once

#include <QMetaType>
#include <QPointF>
#include <QVector>

// A list of point maps {x, y}, not yet made: what the template sees as a
// list of maps of doubles, held as the points themselves until the render
// worker reads them. Pieces and hulls hold most of a publish's points, and
// a map per point was most of the work of building, handing over and
// freeing the data. VariantTreeCodec writes the coordinates as they are and
// reads them back as the maps.
class PointList
{
public:
    PointList() = default;
    explicit PointList(const QVector<QPointF> &points) : m_points(points) { }

    const QVector<QPointF> &points() const { return m_points; }

private:
    QVector<QPointF> m_points;
};

Q_DECLARE_METATYPE(PointList)
