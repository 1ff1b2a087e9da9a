#pragma once

#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "gcircle.h"
#include "gpolygonf.h"

// Writes a shape into a fixture past the model's setter, as a stranger's
// file holds it: for the tests of the reader, which brings it within, and of
// the publish, which refuses what it cannot write.
class HeldShapes
{
public:
    static void holdCircle(FixtureCircle *fixture, const GCircle &circle)
    {
        fixture->m_circle = circle;
    }
    static void holdPolygon(FixturePolygon *fixture, const GPolygonF &polygon)
    {
        fixture->m_polygon = polygon;
    }
};
