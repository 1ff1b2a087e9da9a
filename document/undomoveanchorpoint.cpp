#include "undomoveanchorpoint.h"

#include "element.h"

namespace {
// The merge id of typed anchor moves.
constexpr int typedAnchorMoveId = 3;
} // namespace

UndoMoveAnchorPoint::UndoMoveAnchorPoint(Element *element, const QPointF &before,
                                         const QPointF &after, bool absolute, int typedEdit)
    : m_element(element), m_before(before), m_after(after), m_absolute(absolute),
      m_typedEdit(typedEdit), m_sizeBefore(element->imageSize())
{
    if (!absolute && element->anchorPointRel() == before)
        m_anchorBefore = element->anchorPointAbs();
    setText(tr("move anchorpoint"));
}

UndoMoveAnchorPoint::~UndoMoveAnchorPoint() = default;

void UndoMoveAnchorPoint::undo()
{
    // The points put back were held by the body, which holds none past the
    // range: fitting them changes nothing.
    if (m_absolute)
        m_element->restoreAnchorPointAbs(RangedPoint::fitted(m_before));
    else if (m_anchorBefore && m_element->imageSize() == m_sizeBefore)
        m_element->restoreAnchorPointAbs(RangedPoint::fitted(*m_anchorBefore));
    else
        m_element->setAnchorPointRel(m_before);
    m_element->valueChanged();
}

void UndoMoveAnchorPoint::redo()
{
    if (m_absolute && m_typedEdit != 0)
        // moveAnchorPointAbs let in only a landed point the range holds.
        m_element->restoreAnchorPointAbs(RangedPoint::fitted(m_after));
    else if (m_absolute)
        // moveAnchorPointAbs let in only a point whose landing the range holds.
        m_element->setAnchorPointAbs(RangedPoint::fitted(m_after));
    else
        m_element->setAnchorPointRel(m_after);
    m_element->valueChanged();
}

int UndoMoveAnchorPoint::id() const
{
    return m_typedEdit != 0 && m_absolute ? typedAnchorMoveId : -1;
}

bool UndoMoveAnchorPoint::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const UndoMoveAnchorPoint *>(other);
    if (next->m_typedEdit != m_typedEdit || next->m_element != m_element)
        return false;
    m_after = next->m_after;
    // Back where it began, on both axes: the edit leaves no step.
    setObsolete(m_after == m_before);
    return true;
}
