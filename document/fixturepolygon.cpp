#include "fixturepolygon.h"

#include "documentkeys.h"
#include "element.h"
#include "exporter.h"
#include "projectvisitor.h"
#include "undopolygonchange.h"

FixturePolygon::FixturePolygon(Element *owner) : Fixture(owner)
{
    setValueDirect(DocumentKeys::fixtureKind(), QStringLiteral("POLYGON"));
}

FixturePolygon::~FixturePolygon() = default;

void FixturePolygon::changePolygon(const QString &text, const GPolygonF &polygon, int typedEdit)
{
    if (polygon == m_polygon)
        return;
    pushUndoCommand(new UndoPolygonChange(text, this, m_polygon, polygon, typedEdit));
    m_polygon = polygon;
}

GPolygonF FixturePolygon::exportedPolygon(const QPointF &origin, const GPolygonF &polygon) const
{
    return polygonExport(origin).exported(polygon);
}

PolygonExport FixturePolygon::polygonExport(const QPointF &origin) const
{
    const Exporter *exporter = this->exporter();
    const bool counterClockwise
        = exporter && exporter->polygonOrientation() == OrientationCounterClockwise;
    return PolygonExport(element()->exporterFrame(), counterClockwise, origin);
}

void FixturePolygon::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}
