#include "convexmerging.h"

#include "decomppolygon.h"
#include "decomptriangle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool hasEqualCorners(const DecompTriangle &t)
{
    const auto same = [&t](int a, int b) { return t.x[a] == t.x[b] && t.y[a] == t.y[b]; };
    return same(0, 1) || same(1, 2) || same(0, 2);
}

// The triangles at each corner: corners that are one point (exact
// comparison, as DecompPolygon::addTriangle matches them) form one group.
// Corners with a NaN coordinate match nothing and join no group.
class CornerGroups
{
public:
    CornerGroups(const DecompTriangle *triangles, int n) : m_groupOf(size_t(n) * 3, -1)
    {
        struct Corner
        {
            float x, y;
            int index;
        };
        std::vector<Corner> corners;
        corners.reserve(size_t(n) * 3);
        for (int t = 0; t < n; ++t) {
            for (int c = 0; c < 3; ++c) {
                if (!std::isnan(triangles[t].x[c]) && !std::isnan(triangles[t].y[c]))
                    corners.push_back({triangles[t].x[c], triangles[t].y[c], t * 3 + c});
            }
        }
        std::sort(corners.begin(), corners.end(), [](const Corner &l, const Corner &r) {
            return l.x < r.x || (l.x == r.x && l.y < r.y);
        });
        m_members.reserve(corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            const Corner &corner = corners[i];
            if (i == 0 || corner.x != corners[i - 1].x || corner.y != corners[i - 1].y)
                m_groupStart.push_back(int(m_members.size()));
            m_groupOf[size_t(corner.index)] = int(m_groupStart.size()) - 1;
            m_members.push_back(corner.index / 3);
        }
        m_groupStart.push_back(int(m_members.size()));
    }

    // Calls visit with each triangle that has corner c of triangle t, t among them.
    template<typename Visit> void forEachSharing(int t, int c, Visit visit) const
    {
        const int group = m_groupOf[size_t(t) * 3 + size_t(c)];
        if (group < 0)
            return;
        for (int m = m_groupStart[size_t(group)]; m < m_groupStart[size_t(group) + 1]; ++m)
            visit(m_members[size_t(m)]);
    }

private:
    std::vector<int> m_groupOf;
    std::vector<int> m_groupStart;
    std::vector<int> m_members;
};

} // namespace

int mergeTrianglesToConvex(const DecompTriangle *triangles, int n, DecompPolygon *polys,
                           int maxPolys)
{
    if (n <= 0)
        return 0;

    std::vector<bool> used(n);
    for (int i = 0; i < n; ++i)
        used[i] = hasEqualCorners(triangles[i]);
    const CornerGroups groups(triangles, n);
    // The round of merging each triangle was last a candidate in.
    std::vector<int> candidateOf(size_t(n), -1);
    // The triangles tried on the current piece, in index order.
    std::vector<int> candidates;

    int pieces = 0;
    int start = 0;
    for (int round = 0;; ++round) {
        while (start < n && used[start])
            ++start;
        if (start == n)
            return pieces;

        // The growing piece, and the room to try a triangle on it, on the
        // stack: a piece never has more than maxPieceVertices vertices.
        float pieceX[maxPieceVertices + 1], pieceY[maxPieceVertices + 1];
        float grownX[maxPieceVertices + 1], grownY[maxPieceVertices + 1];
        std::copy(triangles[start].x, triangles[start].x + 3, pieceX);
        std::copy(triangles[start].y, triangles[start].y + 3, pieceY);
        int pieceCount = 3;
        used[start] = true;
        // Only a triangle with a corner on the piece can join it, so only
        // those are tried, at their turn in two sweeps over all triangles:
        // a triangle that does not fit at first may fit once the piece has
        // grown towards it.
        candidates.clear();
        // The position in candidates of the next triangle to try.
        size_t next = 0;
        const auto addCandidates = [&](int t) {
            for (int c = 0; c < 3; ++c) {
                groups.forEachSharing(t, c, [&](int other) {
                    if (candidateOf[size_t(other)] == round)
                        return;
                    candidateOf[size_t(other)] = round;
                    const auto at = std::lower_bound(candidates.begin(), candidates.end(), other);
                    if (size_t(at - candidates.begin()) < next)
                        ++next;
                    candidates.insert(at, other);
                });
            }
        };
        addCandidates(start);
        for (int sweep = 0; sweep < 2; ++sweep) {
            for (next = 0; next < candidates.size();) {
                const int index = candidates[next++];
                // A full piece takes no more corners.
                if (used[index] || pieceCount >= maxPieceVertices)
                    continue;
                const int grown = addTriangleToRing(pieceX, pieceY, pieceCount, triangles[index],
                                                    grownX, grownY);
                if (grown > 0 && grown <= maxPieceVertices && isConvexRing(grownX, grownY, grown)) {
                    std::copy(grownX, grownX + grown, pieceX);
                    std::copy(grownY, grownY + grown, pieceY);
                    pieceCount = grown;
                    used[index] = true;
                    addCandidates(index);
                }
            }
        }

        if (pieces < maxPolys) {
            DecompPolygon piece(pieceX, pieceY, pieceCount);
            piece.mergeParallelEdges(parallelEdgeTolerance);
            if (piece.count > 2)
                polys[pieces++].set(piece);
        } else {
            ++pieces;
        }
    }
}
