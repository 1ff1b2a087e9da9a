#pragma once

#include "gpolygonf.h"

#include <QList>

// Property checks shared by the geometry harnesses. A violated property
// aborts with a message, which the fuzzer records as a crash.
namespace FuzzGeometry {

// The outline without consecutive repeated points, the last against the first
// included.
GPolygonF withoutRepeatedPoints(const QPolygonF &polygon);

// At least three points, no edge touching a non-adjacent edge, and adjacent
// edges meeting only at their shared corner. Exact for coordinates on a
// fine binary grid (pixels and half pixels).
bool isStrictlySimple(const QPolygonF &polygon);

// Area of the outline in double precision, positive counter-clockwise.
double signedArea(const QPolygonF &polygon);

// Splits the outline and checks every piece of finite, moderate outlines:
// 3 to 8 corners, each a float-narrowed point of the outline. On a pixel grid
// every piece must also be convex and counter-clockwise, and a strictly
// simple outline must split, into pieces whose areas add up to its own.
// Otherwise a refusal (TracerError) passes.
void checkDecomposition(const GPolygonF &outline, bool onGrid);

[[noreturn]] void fail(const char *property, const QPolygonF &polygon);

} // namespace FuzzGeometry
