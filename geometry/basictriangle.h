#pragma once

#include "pointtraits.h"

#include <QDebug>
#include <QSize>

// A triangle of three corners of the point type; the corner order gives the
// winding and the edge numbering (edge i runs from corner i to corner i + 1).
// Corners compare with the point type's equality, which is fuzzy for QPointF;
// no invariant holds between them. Triangle and TriangleF name the two kinds.
template<typename Point> class BasicTriangle
{
public:
    using Line = typename PointTraits<Point>::Line;
    using Polygon = typename PointTraits<Point>::Polygon;

    BasicTriangle() = default;
    BasicTriangle(const Point &p0, const Point &p1, const Point &p2) : m_points {p0, p1, p2} { }

    // i must be 0, 1 or 2.
    const Point &point(int i) const { return m_points[i]; }
    // The directed edge from corner i to corner (i + 1) mod 3.
    Line edge(int i) const { return Line(m_points[i], m_points[(i + 1) % 3]); }
    // The corner opposite the edge (a, b); meant for edges of this triangle.
    Point thirdPoint(const Point &a, const Point &b) const;

    // Signed, positive for counter-clockwise corners in the y-up frame.
    double area() const;
    bool isCounterClockwise() const;
    // Swaps corners 1 and 2 unless counter-clockwise, so a degenerate
    // triangle is swapped on every call.
    void makeCounterClockwise();

    void translate(int dx, int dy);
    // Quarter turns inside an area of the given size; other angles do nothing.
    void rotate(int angle, const QSize &size);
    Polygon toPolygon() const;

    bool operator==(const BasicTriangle &other) const;
    bool operator!=(const BasicTriangle &other) const { return !(*this == other); }

private:
    typename PointTraits<Point>::Area doubleArea() const;

    Point m_points[3];
};

// Writes "Triangle(x,y, x,y, x,y)", or "TriangleF(...)" for double corners.
template<typename Point> QDebug operator<<(QDebug debug, const BasicTriangle<Point> &triangle);

extern template class BasicTriangle<QPoint>;
extern template class BasicTriangle<QPointF>;
extern template QDebug operator<<(QDebug debug, const BasicTriangle<QPoint> &triangle);
extern template QDebug operator<<(QDebug debug, const BasicTriangle<QPointF> &triangle);
