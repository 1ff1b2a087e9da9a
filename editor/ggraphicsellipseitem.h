#pragma once

#include "shapegraphicsitem.h"

#include <QGraphicsEllipseItem>

class ShapeCircle;

// The disc of a circle shape, positioned at the circle's centre.
class GGraphicsEllipseItem : public ShapeGraphicsItem<QGraphicsEllipseItem>
{
public:
    explicit GGraphicsEllipseItem(ShapeCircle *shape);
};
