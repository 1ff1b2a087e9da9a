#pragma once

class DecompPolygon;
class DecompTriangle;

// The largest polygon the target physics engines accept.
constexpr int maxPieceVertices = 8;
// About two degrees, as a sine: merged pieces lose the vertices that turn
// less. That keeps pieces small for the physics engines at the price of a
// sliver, a fraction of a pixel wide, left uncovered beside each such vertex.
constexpr float parallelEdgeTolerance = 0.03490659f;

// Greedily merges counter-clockwise triangles into convex counter-clockwise
// pieces of at most maxPieceVertices vertices, written to polys with set(),
// with the vertices that turn less than parallelEdgeTolerance taken out.
// Triangles with two equal corners are left out. Returns the number of
// pieces, which can exceed maxPolys; only the first maxPolys are written.
int mergeTrianglesToConvex(const DecompTriangle *triangles, int n, DecompPolygon *polys,
                           int maxPolys);
