#pragma once

class QPointF;
class ShapeHandle;

// The one listener of a handle: told of every new position, and of the
// handle's end as the active handle, also when the handle is deleted.
class HandlePosListener
{
public:
    virtual ~HandlePosListener() = default;
    virtual void handlePositionChanged(const QPointF &position) = 0;
    virtual void shapeHandleDeactivated(ShapeHandle *handle) = 0;
};
