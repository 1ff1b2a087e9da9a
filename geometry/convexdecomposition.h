#pragma once

#include "gpolygonf.h"
#include "trianglef.h"

#include <QList>

// The convex decomposition of fixture outlines: ear clipping in single
// precision, Delaunay refinement, greedy merging into pieces of at most eight
// vertices. Every piece coordinate is a float-narrowed point of the outline.

// The refined counter-clockwise triangles of the outline, without zero-area
// ones; empty for fewer than three distinct points. Throws TracerError when
// the outline cannot be triangulated completely (it crosses itself, say) or
// the triangulation is broken.
QList<TriangleF> triangulate(const GPolygonF &polygon);

// Convex counter-clockwise pieces of three to eight vertices that together
// cover the outline; empty when the outline has no area. Throws TracerError
// as triangulate() does, so an outline is never published half covered.
QList<GPolygonF> splitIntoConvexPolygons(const GPolygonF &polygon);
