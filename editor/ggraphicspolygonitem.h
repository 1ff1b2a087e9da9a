#pragma once

#include "shapegraphicsitem.h"

#include <QGraphicsPolygonItem>
#include <QPainterPath>
#include <QPen>

class ShapePolygon;

// The outline of a polygon shape; a double click on it adds a vertex. The
// base item strokes the whole outline for every bounding rectangle and
// every shape it is asked for, which made each frame of a drag cost that
// stroke; this one answers from the outline it measured until it changes.
class GGraphicsPolygonItem : public ShapeGraphicsItem<QGraphicsPolygonItem>
{
public:
    explicit GGraphicsPolygonItem(ShapePolygon *shape);

    // The outline's rectangle with room for the pen on every side.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    // The base leaves the event ignored, so the scene still offers its menu.
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    // Outlines are compared by their shared data first, so asking again for
    // an unchanged outline costs nothing.
    static bool isSameOutline(const QPolygonF &a, const QPolygonF &b);

    mutable QPolygonF m_rectOutline;
    mutable QRectF m_outlineRect;
    mutable QPolygonF m_shapeOutline;
    mutable QPen m_shapePen;
    mutable Qt::FillRule m_shapeFillRule = Qt::OddEvenFill;
    mutable QPainterPath m_shape;
};
