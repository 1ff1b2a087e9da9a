/*
 * Derives an integer triangle's area, winding and moved corners from its three points. Area and
 * winding both come from the signed doubled area, halved or tested for its sign. Corner order
 * therefore matters, and it matters to equality as well.
 */
#include "triangle.h"

// Takes the edge in either direction; a and b must both be corners, as corner 0 is returned unless
// it equals one of them.
QPoint Triangle::thirdPoint(const QPoint &a, const QPoint &b) const
{
    if (m_points[0] == a)
        return m_points[1] == b ? m_points[2] : m_points[1];
    if (m_points[0] == b)
        return m_points[1] == a ? m_points[2] : m_points[1];
    return m_points[0];
}

qint64 Triangle::doubleArea() const
{
    // The products are taken in 64 bits: (0, 0), (4, 0), (0, 3) sum to 0 + 12 + 0 = 12.
    const qint64 x0 = m_points[0].x(), y0 = m_points[0].y();
    const qint64 x1 = m_points[1].x(), y1 = m_points[1].y();
    const qint64 x2 = m_points[2].x(), y2 = m_points[2].y();
    return (x0 * y1 - x1 * y0) + (x1 * y2 - x2 * y1) + (x2 * y0 - x0 * y2);
}

double Triangle::area() const
{
    return double(doubleArea()) * 0.5;
}

bool Triangle::isCounterClockwise() const
{
    return doubleArea() > 0;
}

void Triangle::makeCounterClockwise()
{
    // Collinear corners, with area 0, are swapped as well and stay at 0.
    if (!isCounterClockwise())
        std::swap(m_points[1], m_points[2]);
}

void Triangle::translate(int dx, int dy)
{
    for (QPoint &point : m_points)
        point += QPoint(dx, dy);
}

void Triangle::rotate(int angle, const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    // -90 becomes 270; results other than 90, 180 and 270 move nothing. With size 10 by 4, 90
    // takes (10, 0) to (4, 10).
    const int quarter = (angle + 360) % 360;
    for (QPoint &p : m_points) {
        if (quarter == 90)
            p = QPoint(h - p.y(), p.x());
        else if (quarter == 180)
            p = QPoint(w - p.x(), h - p.y());
        else if (quarter == 270)
            p = QPoint(p.y(), w - p.x());
    }
}

QPolygon Triangle::toPolygon() const
{
    return QPolygon({m_points[0], m_points[1], m_points[2]});
}

bool Triangle::operator==(const Triangle &other) const
{
    return m_points[0] == other.m_points[0] && m_points[1] == other.m_points[1]
        && m_points[2] == other.m_points[2];
}

QDebug operator<<(QDebug debug, const Triangle &t)
{
    debug.nospace() << "Triangle(" << t.point(0).x() << ',' << t.point(0).y() << ", "
                    << t.point(1).x() << ',' << t.point(1).y() << ", " << t.point(2).x() << ','
                    << t.point(2).y() << ')';
    return debug.space();
}
