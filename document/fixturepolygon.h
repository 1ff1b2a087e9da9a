#pragma once

#include "fixture.h"
#include "gpolygonf.h"
#include "polygonexport.h"
#include "withinrange.h"

#include <QString>

// A polygon fixture: an outline in the body's editor frame.
class FixturePolygon : public Fixture
{
public:
    explicit FixturePolygon(Element *owner);
    ~FixturePolygon() override;

    GPolygonF polygon() const { return m_polygon; }
    // No undo, no notification.
    void setPolygon(const RangedPolygon &polygon) { m_polygon = polygon.value(); }
    // One undo step with the text, unless the outline is unchanged; the
    // changes of one typed edit (nonzero) merge into one step. False, and
    // nothing changed, for an outline outside CoordinateRange.
    bool changePolygon(const QString &text, const GPolygonF &polygon, int typedEdit = 0);
    // The polygon in the exporter's frame and winding, relative to the origin.
    GPolygonF exportedPolygon(const QPointF &origin, const GPolygonF &polygon) const;
    // The same conversion as a value of its own.
    PolygonExport polygonExport(const QPointF &origin) const;

    void accept(ProjectVisitor *visitor) override;

private:
    // A test's stand-in for a stranger's file writes an outline past the range.
    friend class HeldShapes;

    GPolygonF m_polygon;
};
