#pragma once

#include "shapegraphicsitem.h"

#include <QGraphicsPolygonItem>

class ShapePolygon;

// The outline of a polygon shape; a double click on it adds a vertex.
class GGraphicsPolygonItem : public ShapeGraphicsItem<QGraphicsPolygonItem>
{
public:
    explicit GGraphicsPolygonItem(ShapePolygon *shape);

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    // The base leaves the event ignored, so the scene still offers its menu.
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
};
