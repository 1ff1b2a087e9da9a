/*
 * Derives a double triangle's area, winding and moved corners from its three points. Area and
 * winding share one rounded sum of cross products, so for nearly collinear corners the winding can
 * hang on rounding. Equality goes corner by corner, so the same corners in another order compare
 * unequal.
 */
#include "trianglef.h"

QPointF TriangleF::thirdPoint(const QPointF &a, const QPointF &b) const
{
    // These are QPointF's fuzzy comparisons, so a and b may differ slightly from the stored
    // corners.
    if (m_points[0] == a)
        return m_points[1] == b ? m_points[2] : m_points[1];
    if (m_points[0] == b)
        return m_points[1] == a ? m_points[2] : m_points[1];
    return m_points[0];
}

double TriangleF::doubleArea() const
{
    const QPointF &p0 = m_points[0];
    const QPointF &p1 = m_points[1];
    const QPointF &p2 = m_points[2];
    const double t0 = p0.x() * p1.y() - p1.x() * p0.y();
    const double t1 = p1.x() * p2.y() - p2.x() * p1.y();
    const double t2 = p2.x() * p0.y() - p0.x() * p2.y();
    // Floating-point sums depend on their order: regrouping the terms can change the last bits
    // and, near zero, the sign.
    return (t0 + t1) + t2;
}

double TriangleF::area() const
{
    return doubleArea() * 0.5;
}

bool TriangleF::isCounterClockwise() const
{
    return doubleArea() > 0.0;
}

void TriangleF::makeCounterClockwise()
{
    // A sum of exactly 0 swaps too; corner 0 keeps its place.
    if (!isCounterClockwise())
        std::swap(m_points[1], m_points[2]);
}

void TriangleF::translate(int dx, int dy)
{
    for (QPointF &point : m_points)
        point += QPointF(dx, dy);
}

void TriangleF::rotate(int angle, const QSize &size)
{
    const double w = size.width();
    const double h = size.height();
    // -90 becomes 270, which with size 10 by 4 takes (0, 0) to (0, 10).
    const int quarter = (angle + 360) % 360;
    for (QPointF &p : m_points) {
        if (quarter == 90)
            p = QPointF(h - p.y(), p.x());
        else if (quarter == 180)
            p = QPointF(w - p.x(), h - p.y());
        else if (quarter == 270)
            p = QPointF(p.y(), w - p.x());
    }
}

QPolygonF TriangleF::toPolygon() const
{
    return QPolygonF({m_points[0], m_points[1], m_points[2]});
}

bool TriangleF::operator==(const TriangleF &other) const
{
    return m_points[0] == other.m_points[0] && m_points[1] == other.m_points[1]
        && m_points[2] == other.m_points[2];
}

QDebug operator<<(QDebug debug, const TriangleF &t)
{
    debug.nospace() << "TriangleF(" << t.point(0).x() << ',' << t.point(0).y() << ", "
                    << t.point(1).x() << ',' << t.point(1).y() << ", " << t.point(2).x() << ','
                    << t.point(2).y() << ')';
    return debug.space();
}
