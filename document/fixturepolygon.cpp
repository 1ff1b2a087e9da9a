#include "fixturepolygon.h"

#include "element.h"
#include "exporter.h"
#include "projectvisitor.h"
#include "undopolygonchange.h"

FixturePolygon::FixturePolygon(Element *owner) : Fixture(owner)
{
    setValueDirect(QStringLiteral("type"), QStringLiteral("POLYGON"));
}

FixturePolygon::~FixturePolygon() = default;

void FixturePolygon::changePolygon(const QString &text, const GPolygonF &polygon)
{
    if (polygon == m_polygon)
        return;
    pushUndoCommand(new UndoPolygonChange(text, this, m_polygon, polygon));
    m_polygon = polygon;
}

GPolygonF FixturePolygon::exportedPolygon(const QPointF &origin, const GPolygonF &polygon) const
{
    GPolygonF converted;
    converted.reserve(polygon.size());
    for (const QPointF &point : polygon)
        converted.append(element()->toExporterCoordinates(point));

    const Exporter *exporter = this->exporter();
    const bool counterClockwise
        = exporter && exporter->polygonOrientation() == OrientationCounterClockwise;
    converted = counterClockwise ? converted.toCounterClockwise() : converted.toClockwise();
    converted.translate(-origin);
    return converted;
}

void FixturePolygon::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}
