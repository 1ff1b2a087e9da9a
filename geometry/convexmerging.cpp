#include "convexmerging.h"

#include "decomppolygon.h"
#include "decomptriangle.h"

#include <memory>
#include <vector>

namespace {

bool hasEqualCorners(const DecompTriangle &t)
{
    const auto same = [&t](int a, int b) { return t.x[a] == t.x[b] && t.y[a] == t.y[b]; };
    return same(0, 1) || same(1, 2) || same(0, 2);
}

} // namespace

int mergeTrianglesToConvex(const DecompTriangle *triangles, int n, DecompPolygon *polys,
                           int maxPolys)
{
    if (n <= 0)
        return 0;

    std::vector<bool> used(n);
    for (int i = 0; i < n; ++i)
        used[i] = hasEqualCorners(triangles[i]);

    int pieces = 0;
    for (;;) {
        int start = 0;
        while (start < n && used[start])
            ++start;
        if (start == n)
            return pieces;

        DecompPolygon piece(triangles[start]);
        used[start] = true;
        // Two sweeps: a triangle that does not fit at first may fit once the
        // piece has grown towards it.
        for (int attempt = 0; attempt < 2 * n; ++attempt) {
            const int index = attempt % n;
            if (used[index])
                continue;
            const std::unique_ptr<DecompPolygon> grown(piece.addTriangle(triangles[index]));
            if (grown && grown->count <= maxPieceVertices && grown->isConvex()) {
                piece.set(*grown);
                used[index] = true;
            }
        }

        if (pieces < maxPolys) {
            piece.mergeParallelEdges(straightTurnTolerance);
            if (piece.count > 2)
                polys[pieces++].set(piece);
        } else {
            ++pieces;
        }
    }
}
