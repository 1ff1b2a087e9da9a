#include "ggraphicspolygonitem.h"

#include "shapepolygon.h"

GGraphicsPolygonItem::GGraphicsPolygonItem(ShapePolygon *shape) : ShapeGraphicsItem(shape) { }

void GGraphicsPolygonItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    ownerShape()->itemDoubleClicked(event);
}
