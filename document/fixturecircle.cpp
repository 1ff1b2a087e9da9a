/*
 * Holds one circle and turns an accepted edit into an undo command that carries the old and the
 * new circle.
 */
#include "fixturecircle.h"

#include "coordinaterange.h"
#include "element.h"
#include "projectvisitor.h"
#include "undocirclechange.h"

FixtureCircle::FixtureCircle(Element *owner) : Fixture(owner) { }

FixtureCircle::~FixtureCircle() = default;

bool FixtureCircle::changeCircle(const QString &text, const GCircle &circle, int typedEdit)
{
    const RangedCircle::Made made = RangedCircle::made(circle);
    if (!made.value)
        return false;
    // An unchanged circle counts as success but leaves no undo step.
    if (circle == m_circle)
        return true;
    // What the fixture holds is within the range: the reader brought it there.
    pushUndoCommand(
        new UndoCircleChange(text, this, RangedCircle::fitted(m_circle), *made.value, typedEdit));
    // The command above takes its old circle from this member, so the assignment must follow it.
    m_circle = circle;
    return true;
}

QPointF FixtureCircle::exportedCenter() const
{
    // Both points are in the exporter's frame, so their difference is the centre relative to the
    // published origin.
    return element()->toExporterCoordinates(m_circle.center) - origin();
}

void FixtureCircle::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}
