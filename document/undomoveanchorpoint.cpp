#include "undomoveanchorpoint.h"

#include "element.h"

UndoMoveAnchorPoint::UndoMoveAnchorPoint(Element *element, const QPointF &before,
                                         const QPointF &after, bool absolute)
    : m_element(element), m_before(before), m_after(after), m_absolute(absolute)
{
    setText(tr("move anchorpoint"));
}

UndoMoveAnchorPoint::~UndoMoveAnchorPoint() = default;

void UndoMoveAnchorPoint::undo()
{
    apply(m_before);
}

void UndoMoveAnchorPoint::redo()
{
    apply(m_after);
}

void UndoMoveAnchorPoint::apply(const QPointF &point)
{
    if (m_absolute)
        m_element->setAnchorPointAbs(point);
    else
        m_element->setAnchorPointRel(point);
    m_element->valueChanged();
}
