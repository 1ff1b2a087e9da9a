#pragma once

#include <QMetaType>
#include <QPolygonF>
#include <QRectF>

// The polygon value of fixtures, traced outlines and convex pieces: a QPolygonF
// with signed area and re-winding. The area is summed in single precision, so
// at large coordinates the orientation can differ from the exact one; every
// orientation decision of the program goes through this same sum.
class GPolygonF : public QPolygonF
{
public:
    using QPolygonF::QPolygonF;
    GPolygonF() = default;
    GPolygonF(const QPolygonF &other) : QPolygonF(other) { }

    // Signed area, positive for counter-clockwise order in the y-up frame;
    // 0 for fewer than three points.
    float area() const;
    // At least three points and a positive area().
    bool isCounterClockwise() const;

    // Square pixels below which an outline has no area: far under the
    // smallest area of any traced or edited shape worth a collision, and far
    // above the rounding of a double sum at the coordinates of a sprite.
    static constexpr double areaTolerance = 1e-3;
    // At least three points enclosing more than areaTolerance, either way
    // round; summed in double precision. Without area an outline has no
    // convex pieces.
    bool hasArea() const;
    // Every coordinate the same, to the last bit but the sign of a zero;
    // QPolygonF compares with a tolerance that takes a change in the
    // thirteenth digit for none.
    bool isIdentical(const QPolygonF &other) const;

    GPolygonF closed() const;
    GPolygonF reversed() const;
    // Share the point data when no reversal is needed.
    GPolygonF toCounterClockwise() const;
    GPolygonF toClockwise() const;

    // Mirror about the centre line of the bounding rectangle; the order is
    // kept, so the winding reverses.
    GPolygonF flippedHorizontally() const;
    GPolygonF flippedVertically() const;
    // Turns about the centre of the bounding rectangle; a positive angle
    // turns clockwise in the y-up frame.
    GPolygonF rotated(float angle) const;

    static GPolygonF fromRect(const QRectF &rect);
};

Q_DECLARE_METATYPE(GPolygonF)
