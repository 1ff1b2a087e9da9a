/*
 * Switches a circle fixture between two stored circles; undo and redo differ only in which one
 * they hand to apply().
 */
#include "undocirclechange.h"

#include "element.h"
#include "fixturecircle.h"

UndoCircleChange::UndoCircleChange(const QString &text, FixtureCircle *fixture,
                                   const GCircle &before, const GCircle &after)
    : m_fixture(fixture), m_before(before), m_after(after)
{
    setText(text);
}

UndoCircleChange::~UndoCircleChange() = default;

void UndoCircleChange::undo()
{
    apply(m_before);
}

void UndoCircleChange::redo()
{
    apply(m_after);
}

void UndoCircleChange::apply(const GCircle &circle)
{
    // Stored before the notification, so that whoever valueChanged() reaches reads the new circle.
    m_fixture->setCircle(circle);
    m_fixture->element()->valueChanged();
}
