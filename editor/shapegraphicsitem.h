#pragma once

#include "shape.h"

#include <QGraphicsSceneMouseEvent>

// The mouse roads shared by the graphics items of shapes. A press without
// modifiers makes the shape current; a press reaches the shape only while
// it is current, otherwise it is left to the scene's fall-through.
template<class ItemBase>
class ShapeGraphicsItem : public ItemBase
{
public:
    explicit ShapeGraphicsItem(Shape *shape) : m_shape(shape) { }

    Shape *ownerShape() const { return m_shape; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (event->modifiers() == Qt::NoModifier) {
            ItemBase::mousePressEvent(event);
            m_shape->announceActivated();
        }
        if (m_shape->isCurrent())
            m_shape->itemPressed(event);
        else
            event->ignore();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        ItemBase::mouseMoveEvent(event);
        m_shape->itemMoved(event);
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        ItemBase::mouseReleaseEvent(event);
        m_shape->itemReleased(event);
    }

private:
    Shape *m_shape;
};
