/*
 * Holds one outline, records accepted edits of it as undo commands, and converts outlines for
 * publishing. An edit passes the range check, then the comparison with the held outline, and only
 * then reaches the undo stack.
 */
#include "fixturepolygon.h"

#include "coordinaterange.h"
#include "element.h"
#include "exporter.h"
#include "projectvisitor.h"
#include "undopolygonchange.h"

FixturePolygon::FixturePolygon(Element *owner) : Fixture(owner) { }

FixturePolygon::~FixturePolygon() = default;

bool FixturePolygon::changePolygon(const QString &text, const GPolygonF &polygon, int typedEdit)
{
    const RangedPolygon::Made made = RangedPolygon::made(polygon);
    if (!made.value)
        return false;
    // Exactly: a vertex typed with more digits is a change.
    if (polygon.isIdentical(m_polygon))
        return true;
    // What the fixture holds is within the range: the reader brought it there.
    pushUndoCommand(new UndoPolygonChange(text, this, RangedPolygon::fitted(m_polygon), *made.value,
                                          typedEdit));
    // Assigned only after the command has taken the old outline from this member; the other way
    // round, undo would restore the new one.
    m_polygon = polygon;
    return true;
}

GPolygonF FixturePolygon::exportedPolygon(const QPointF &origin, const GPolygonF &polygon) const
{
    return polygonExport(origin).exported(polygon);
}

PolygonExport FixturePolygon::polygonExport(const QPointF &origin) const
{
    // Without an exporter the flag is false, the same as for any orientation other than
    // counter-clockwise.
    const Exporter *exporter = this->exporter();
    const bool counterClockwise
        = exporter && exporter->polygonOrientation() == OrientationCounterClockwise;
    return PolygonExport(element()->exporterFrame(), counterClockwise, origin);
}

void FixturePolygon::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}
