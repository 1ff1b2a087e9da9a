#pragma once

class DecompPolygon;
class DecompTriangle;

// The largest polygon the target physics engines accept.
constexpr int maxPieceVertices = 8;
// Turns below this (radians, compared with the sine) are straightened out of
// a piece: about two degrees.
constexpr float parallelEdgeTolerance = 0.03490659f;

// Greedily merges counter-clockwise triangles into convex counter-clockwise
// pieces of at most maxPieceVertices vertices, written to polys with set().
// Triangles with two equal corners are left out. Returns the number of
// pieces, which can exceed maxPolys; only the first maxPolys are written.
int mergeTrianglesToConvex(const DecompTriangle *triangles, int n, DecompPolygon *polys,
                           int maxPolys);
