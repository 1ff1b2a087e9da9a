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
};
