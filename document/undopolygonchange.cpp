/*
 * Switches a polygon fixture between two stored outlines; undo and redo both go through apply(),
 * which sets and then announces.
 */
#include "undopolygonchange.h"

#include "element.h"
#include "fixturepolygon.h"

UndoPolygonChange::UndoPolygonChange(const QString &text, FixturePolygon *fixture,
                                     const GPolygonF &before, const GPolygonF &after)
    : m_fixture(fixture), m_before(before), m_after(after)
{
    setText(text);
}

UndoPolygonChange::~UndoPolygonChange() = default;

void UndoPolygonChange::undo()
{
    apply(m_before);
}

void UndoPolygonChange::redo()
{
    apply(m_after);
}

void UndoPolygonChange::apply(const GPolygonF &polygon)
{
    // The outline is in place before valueChanged() runs, so that a listener does not read the old
    // one.
    m_fixture->setPolygon(polygon);
    m_fixture->element()->valueChanged();
}
