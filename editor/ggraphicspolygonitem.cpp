#include "ggraphicspolygonitem.h"

#include "shapepolygon.h"

GGraphicsPolygonItem::GGraphicsPolygonItem(ShapePolygon *shape) : ShapeGraphicsItem(shape) { }

void GGraphicsPolygonItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    ownerShape()->itemDoubleClicked(event);
}

void GGraphicsPolygonItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QGraphicsPolygonItem::contextMenuEvent(event);
    ownerShape()->itemContextMenu(event);
}
