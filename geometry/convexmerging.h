#pragma once

#include <cstddef>
#include <vector>

class DecompPolygon;
class DecompTriangle;

// The largest polygon the target physics engines accept.
constexpr int maxPieceVertices = 8;
// About two degrees, as a sine: merged pieces lose the vertices that turn
// less. That keeps pieces small for the physics engines at the price of a
// sliver, a fraction of a pixel wide, left uncovered beside each such vertex.
constexpr float parallelEdgeTolerance = 0.03490659f;

// The pieces of the merging, one a round in the order found, corners of all
// pieces one after another: piece k holds those from start[k] up to
// start[k + 1].
struct ConvexPieces
{
    std::vector<float> x;
    std::vector<float> y;
    std::vector<int> start {0};

    int count() const { return int(start.size()) - 1; }
    int size(int piece) const { return start[std::size_t(piece) + 1] - start[std::size_t(piece)]; }
};

// A number for the point of each corner, three a triangle, below count:
// corners have one number exactly when they compare equal, and no corner has
// a NaN coordinate.
struct CornerPoints
{
    std::vector<int> pointOf;
    int count = 0;
};

// The rounds of mergeTrianglesToConvex, every piece kept whatever its size.
ConvexPieces mergeIntoConvexPieces(const DecompTriangle *triangles, int n);
// The same with the corners' points known, which spares sorting the corners.
ConvexPieces mergeIntoConvexPieces(const DecompTriangle *triangles, int n, CornerPoints points);

// Greedily merges counter-clockwise triangles into convex counter-clockwise
// pieces of at most maxPieceVertices vertices, written to polys with set(),
// with the vertices that turn less than parallelEdgeTolerance taken out.
// Triangles with two equal corners are left out. Returns the number of
// pieces, which can exceed maxPolys; only the first maxPolys are written.
int mergeTrianglesToConvex(const DecompTriangle *triangles, int n, DecompPolygon *polys,
                           int maxPolys);
