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
// convex, counter-clockwise, 3 to 8 corners, each corner a float-narrowed
// point of the outline. When the outline lies on a pixel grid and is strictly
// simple, the split must succeed and the pieces' areas must add up to the
// outline's. Otherwise a refusal (TracerError) passes.
void checkDecomposition(const GPolygonF &outline, bool onGrid);

[[noreturn]] void fail(const char *property, const QPolygonF &polygon);

} // namespace FuzzGeometry
