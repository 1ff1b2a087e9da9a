/*
 * Measures, compares and transforms outlines; the transforms return a new polygon and leave this
 * one unchanged. The winding methods rest on the sign of area(), a single-precision sum, while
 * hasArea() sums separately in double precision and ignores direction.
 */
#include "gpolygonf.h"

#include <QLineF>

#include <cmath>

float GPolygonF::area() const
{
    const int n = size();
    if (n < 3)
        return 0.0f;
    // The closing edge comes first; the sum is narrowed after every term.
    float sum = 0.0f;
    // Starting j at the last point pairs it with the first and so closes the outline. The
    // rectangle (0,0), (2,0), (2,3), (0,3) gives the terms 0, 0, 6, 6 and an area of 6.
    int j = n - 1;
    for (int i = 0; i < n; ++i) {
        const QPointF &a = at(j);
        const QPointF &b = at(i);
        sum = float(double(sum) + (a.x() * b.y() - a.y() * b.x()));
        j = i;
    }
    return sum * 0.5f;
}

bool GPolygonF::isCounterClockwise() const
{
    return size() >= 3 && area() > 0.0f;
}

bool GPolygonF::hasArea() const
{
    const int n = size();
    if (n < 3)
        return false;
    // About the first point, so the products stay as small as the outline.
    const QPointF origin = first();
    double twiceArea = 0;
    for (int i = 1; i + 1 < n; ++i) {
        const QPointF a = at(i) - origin;
        const QPointF b = at(i + 1) - origin;
        twiceArea += a.x() * b.y() - a.y() * b.x();
    }
    // The fan of triangles sums to twice the area, hence the doubled tolerance.
    return std::abs(twiceArea) > 2 * areaTolerance;
}

bool GPolygonF::isIdentical(const QPolygonF &other) const
{
    if (size() != other.size())
        return false;
    for (int i = 0; i < size(); ++i) {
        if (at(i).x() != other.at(i).x() || at(i).y() != other.at(i).y())
            return false;
    }
    return true;
}

GPolygonF GPolygonF::closed() const
{
    // An empty polygon has no first() to append.
    if (isEmpty())
        return GPolygonF();
    GPolygonF result(*this);
    result.append(first());
    return result;
}

GPolygonF GPolygonF::reversed() const
{
    GPolygonF result;
    result.reserve(size());
    for (int i = size() - 1; i >= 0; --i)
        result.append(at(i));
    return result;
}

// An outline whose area() is 0 does not count as counter-clockwise: it is reversed here, while
// toClockwise() returns it as it is.
GPolygonF GPolygonF::toCounterClockwise() const
{
    return isCounterClockwise() ? *this : reversed();
}

GPolygonF GPolygonF::toClockwise() const
{
    return isCounterClockwise() ? reversed() : *this;
}

GPolygonF GPolygonF::flippedHorizontally() const
{
    const QRectF bounds = boundingRect();
    const float centre = float(bounds.left() + bounds.width() * 0.5);
    // Twice the centre, so that axis - x mirrors a point: with x running from 2 to 6 the axis is
    // 8, and 2 becomes 6.
    const double axis = double(centre + centre);
    GPolygonF result;
    for (const QPointF &point : *this)
        result.append(QPointF(axis - point.x(), point.y()));
    return result;
}

GPolygonF GPolygonF::flippedVertically() const
{
    const QRectF bounds = boundingRect();
    const float centre = float(bounds.top() + bounds.height() * 0.5);
    const double axis = double(centre + centre);
    GPolygonF result;
    for (const QPointF &point : *this)
        result.append(QPointF(point.x(), axis - point.y()));
    return result;
}

GPolygonF GPolygonF::rotated(float angle) const
{
    const QPointF centre = boundingRect().center();
    GPolygonF result;
    for (const QPointF &point : *this) {
        // Changing the angle, in degrees, keeps the line's length, so each point stays at its
        // distance from the centre.
        QLineF line(centre, point);
        const float turned = float(line.angle()) + angle;
        line.setAngle(double(turned));
        result.append(line.p2());
    }
    return result;
}

GPolygonF GPolygonF::fromRect(const QRectF &rect)
{
    GPolygonF result;
    result << QPointF(rect.x(), rect.y()) << QPointF(rect.x() + rect.width(), rect.y())
           << QPointF(rect.x() + rect.width(), rect.y() + rect.height())
           << QPointF(rect.x(), rect.y() + rect.height());
    return result;
}
