#pragma once

#include "gpolygonf.h"
#include "trianglef.h"

#include <QList>

// The convex decomposition of fixture outlines: ear clipping in single
// precision, Delaunay refinement, greedy merging into pieces of at most eight
// vertices. Every piece coordinate is a float-narrowed point of the outline.

// The refined triangles of the outline, without zero-area ones; a flip leaves
// its two triangles wound opposite ways. Empty for an outline of fewer than
// three distinct points or no area. Throws TracerError when the triangles'
// areas do not add up to the outline's (it crosses itself, say) or the
// triangulation is broken.
QList<TriangleF> triangulate(const GPolygonF &polygon);

// Convex counter-clockwise pieces of three to eight vertices that together
// cover the outline; empty when the outline has no area. Throws TracerError
// as triangulate() does, and for a piece that folds back on itself or has no
// positive area, so an outline is never published half covered or folded.
QList<GPolygonF> splitIntoConvexPolygons(const GPolygonF &polygon);
