#pragma once

#include "shapehandle.h"

// The handle of a circle's radius: its distance from the circle's centre,
// the origin of its parent item, is the radius. Its position is not rounded,
// and a move to a distance that is no radius of CoordinateRange (onto the
// centre, or past the range) is refused.
class ShapeCircleHandle : public ShapeHandle
{
public:
    ShapeCircleHandle(Shape *shape, double radius);
    ~ShapeCircleHandle() override;

    double radius() const;
    void setHandlePos(QPointF &position) override;
};
