#pragma once

#include <QMetaType>
#include <QPointF>
#include <QRectF>

class QDataStream;

// The centre and radius of a circle fixture. Equality compares the radius
// exactly and the centre as QPointF does (fuzzy), so any radius change counts
// while a tiny centre drift does not.
class GCircle
{
public:
    GCircle() = default;
    GCircle(const QPointF &center, double radius) : center(center), radius(radius) { }
    explicit GCircle(const QRectF &rect);

    bool operator==(const GCircle &other) const;
    bool operator!=(const GCircle &other) const { return !(*this == other); }
    // The centre too compared exactly, to the last bit but the sign of a zero.
    bool isIdentical(const GCircle &other) const
    {
        return radius == other.radius && center.x() == other.center.x()
               && center.y() == other.center.y();
    }

    QRectF boundingRect() const;
    // A point on the circle is outside.
    bool contains(const QPointF &point) const;

    QPointF center;
    double radius = 1.0;
};

QDataStream &operator<<(QDataStream &stream, const GCircle &circle);
QDataStream &operator>>(QDataStream &stream, GCircle &circle);

Q_DECLARE_METATYPE(GCircle)
