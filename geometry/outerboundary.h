#pragma once

#include "decomppolygon.h"

// The simple polygon that follows the outer boundary of p, whose edges may
// cross: a node is put at every crossing, coinciding nodes are merged, and
// the graph is walked from its lowest node always turning furthest right.
// Empty for fewer than three vertices, when merging leaves fewer than four
// nodes, or when the graph cannot be walked back to its start.
DecompPolygon outerBoundary(const DecompPolygon &p);
