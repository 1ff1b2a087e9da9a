/*
 * Builds, compares, measures and streams a circle. Both stream operators must keep the same field
 * order, centre then radius, for written data to be read back.
 */
#include "gcircle.h"

#include <QDataStream>

// Only the width sets the radius: a 10 by 20 rectangle at the origin gives centre (5, 10) and
// radius 5.
GCircle::GCircle(const QRectF &rect)
    : center(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2),
      radius(rect.width() / 2)
{
}

bool GCircle::operator==(const GCircle &other) const
{
    return radius == other.radius && center == other.center;
}

QRectF GCircle::boundingRect() const
{
    return QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
}

bool GCircle::contains(const QPointF &point) const
{
    const double dx = point.x() - center.x();
    const double dy = point.y() - center.y();
    return radius * radius > dx * dx + dy * dy;
}

QDataStream &operator<<(QDataStream &stream, const GCircle &circle)
{
    return stream << circle.center << circle.radius;
}

QDataStream &operator>>(QDataStream &stream, GCircle &circle)
{
    return stream >> circle.center >> circle.radius;
}
