#pragma once

#include "fixturepolygon.h"
#include "undoshapechange.h"

// Replaces the outline of a polygon fixture.
using UndoPolygonChange
    = UndoShapeChange<FixturePolygon, RangedPolygon, &FixturePolygon::setPolygon>;
