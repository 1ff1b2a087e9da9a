#include "fixturecircle.h"

#include "coordinaterange.h"
#include "documentkeys.h"
#include "element.h"
#include "projectvisitor.h"
#include "undocirclechange.h"

FixtureCircle::FixtureCircle(Element *owner) : Fixture(owner)
{
    setValueDirect(DocumentKeys::fixtureKind(), QStringLiteral("CIRCLE"));
}

FixtureCircle::~FixtureCircle() = default;

bool FixtureCircle::changeCircle(const QString &text, const GCircle &circle, int typedEdit)
{
    if (!CoordinateRange::holds(circle))
        return false;
    if (circle == m_circle)
        return true;
    pushUndoCommand(new UndoCircleChange(text, this, m_circle, circle, typedEdit));
    m_circle = circle;
    return true;
}

QPointF FixtureCircle::exportedCenter() const
{
    return element()->toExporterCoordinates(m_circle.center) - origin();
}

void FixtureCircle::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}
