#pragma once

#include "shapehandle.h"

// The handle of a circle's radius: its distance from the circle's centre,
// the origin of its parent item, is the radius a drag or a typed value
// gives. Its position is not rounded, and a move to a distance that is no
// radius of CoordinateRange (onto the centre, or past the range) is refused.
// The easy mistake is to read a project's radius back as a distance: one of
// 0 or less is held as it is, so that moving the circle keeps its sign.
class ShapeCircleHandle : public ShapeHandle
{
public:
    ShapeCircleHandle(Shape *shape, double radius);
    ~ShapeCircleHandle() override;

    double radius() const { return m_radius; }
    // Shows the fixture's radius as it is held, past the filter.
    void placeRadius(double radius);
    void setHandlePos(QPointF &position) override;

private:
    double m_radius;
};
