#pragma once

#include "fixturecircle.h"
#include "undoshapechange.h"

// Replaces the circle of a circle fixture.
using UndoCircleChange = UndoShapeChange<FixtureCircle, RangedCircle, &FixtureCircle::setCircle>;
