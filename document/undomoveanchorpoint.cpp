#include "undomoveanchorpoint.h"

#include "element.h"

UndoMoveAnchorPoint::UndoMoveAnchorPoint(Element *element, const QPointF &before,
                                         const QPointF &after, bool absolute)
    : m_element(element),
      m_before(before),
      m_after(after),
      m_absolute(absolute),
      m_sizeBefore(element->imageSize())
{
    if (!absolute && element->anchorPointRel() == before)
        m_anchorBefore = element->anchorPointAbs();
    setText(tr("move anchorpoint"));
}

UndoMoveAnchorPoint::~UndoMoveAnchorPoint() = default;

void UndoMoveAnchorPoint::undo()
{
    if (m_absolute)
        m_element->restoreAnchorPointAbs(m_before);
    else if (m_anchorBefore && m_element->imageSize() == m_sizeBefore)
        m_element->restoreAnchorPointAbs(*m_anchorBefore);
    else
        m_element->setAnchorPointRel(m_before);
    m_element->valueChanged();
}

void UndoMoveAnchorPoint::redo()
{
    if (m_absolute)
        m_element->setAnchorPointAbs(m_after);
    else
        m_element->setAnchorPointRel(m_after);
    m_element->valueChanged();
}
