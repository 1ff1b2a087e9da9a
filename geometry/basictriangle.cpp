/*
 * Measures, reorders and moves a triangle in place. Area and winding both come from the one signed
 * sum in doubleArea, so they cannot disagree about the sign.
 */
#include "basictriangle.h"

#include <type_traits>
#include <utility>

// The order of a and b does not matter: for corners P, Q, R and the edge (R, P), corner 0 equals b
// and corner 1 is not a, so Q is returned. A mismatch is not reported; corner 0 comes back when it
// equals neither argument.
template<typename Point>
Point BasicTriangle<Point>::thirdPoint(const Point &a, const Point &b) const
{
    if (m_points[0] == a)
        return m_points[1] == b ? m_points[2] : m_points[1];
    if (m_points[0] == b)
        return m_points[1] == a ? m_points[2] : m_points[1];
    return m_points[0];
}

template<typename Point> typename PointTraits<Point>::Area BasicTriangle<Point>::doubleArea() const
{
    using Area = typename PointTraits<Point>::Area;
    const Point &p0 = m_points[0];
    const Point &p1 = m_points[1];
    const Point &p2 = m_points[2];
    // The cast makes the products in Area rather than in the coordinate type. Corners (0,0),
    // (4,0), (0,3) give 0 + 12 + 0 = 12, an area of 6.
    const Area t0 = Area(p0.x()) * p1.y() - Area(p1.x()) * p0.y();
    const Area t1 = Area(p1.x()) * p2.y() - Area(p2.x()) * p1.y();
    const Area t2 = Area(p2.x()) * p0.y() - Area(p0.x()) * p2.y();
    return (t0 + t1) + t2;
}

template<typename Point> double BasicTriangle<Point>::area() const
{
    return double(doubleArea()) * 0.5;
}

template<typename Point> bool BasicTriangle<Point>::isCounterClockwise() const
{
    return doubleArea() > 0;
}

template<typename Point> void BasicTriangle<Point>::makeCounterClockwise()
{
    if (!isCounterClockwise())
        std::swap(m_points[1], m_points[2]);
}

template<typename Point> void BasicTriangle<Point>::translate(int dx, int dy)
{
    for (Point &point : m_points)
        point += Point(dx, dy);
}

template<typename Point> void BasicTriangle<Point>::rotate(int angle, const QSize &size)
{
    using Coordinate = typename PointTraits<Point>::Coordinate;
    const Coordinate w = size.width();
    const Coordinate h = size.height();
    // Brings -90 to 270, so small negative angles work too.
    const int quarter = (angle + 360) % 360;
    for (Point &p : m_points) {
        // In a 10 by 6 area, 90 takes (2,1) to (5,2), inside the turned 6 by 10 area. The new
        // point is built before the assignment, so both old coordinates are still read.
        if (quarter == 90)
            p = Point(h - p.y(), p.x());
        else if (quarter == 180)
            p = Point(w - p.x(), h - p.y());
        else if (quarter == 270)
            p = Point(p.y(), w - p.x());
    }
}

template<typename Point>
typename BasicTriangle<Point>::Polygon BasicTriangle<Point>::toPolygon() const
{
    return Polygon({m_points[0], m_points[1], m_points[2]});
}

// Compares corner by corner, so the same triangle starting at another corner is unequal.
template<typename Point> bool BasicTriangle<Point>::operator==(const BasicTriangle &other) const
{
    return m_points[0] == other.m_points[0] && m_points[1] == other.m_points[1]
        && m_points[2] == other.m_points[2];
}

template<typename Point> QDebug operator<<(QDebug debug, const BasicTriangle<Point> &t)
{
    const char *name = std::is_same<Point, QPointF>::value ? "TriangleF(" : "Triangle(";
    debug.nospace() << name << t.point(0).x() << ',' << t.point(0).y() << ", " << t.point(1).x()
                    << ',' << t.point(1).y() << ", " << t.point(2).x() << ',' << t.point(2).y()
                    << ')';
    return debug.space();
}

// The member bodies are visible only here, so another point type needs its own instantiation.
template class BasicTriangle<QPoint>;
template class BasicTriangle<QPointF>;
template QDebug operator<<(QDebug debug, const BasicTriangle<QPoint> &triangle);
template QDebug operator<<(QDebug debug, const BasicTriangle<QPointF> &triangle);
