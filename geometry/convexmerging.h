#pragma once

class DecompPolygon;
class DecompTriangle;

// The largest polygon the target physics engines accept.
constexpr int maxPieceVertices = 8;
// About two degrees, as a sine: the usual tolerance of mergeParallelEdges.
constexpr float parallelEdgeTolerance = 0.03490659f;
// Turns below this sine are straight to float precision. Only such vertices
// are taken out of merged pieces: taking out a vertex that really turns would
// leave a sliver of the outline uncovered beside the neighbouring piece.
constexpr float straightTurnTolerance = 1e-6f;

// Greedily merges counter-clockwise triangles into convex counter-clockwise
// pieces of at most maxPieceVertices vertices, written to polys with set(),
// with straight vertices taken out. Triangles with two equal corners are left
// out. Returns the number of
// pieces, which can exceed maxPolys; only the first maxPolys are written.
int mergeTrianglesToConvex(const DecompTriangle *triangles, int n, DecompPolygon *polys,
                           int maxPolys);
