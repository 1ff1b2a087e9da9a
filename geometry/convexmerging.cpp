#include "convexmerging.h"

#include "decomppolygon.h"
#include "decomptriangle.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

bool hasEqualCorners(const DecompTriangle &t)
{
    const auto same = [&t](int a, int b) { return t.x[a] == t.x[b] && t.y[a] == t.y[b]; };
    return same(0, 1) || same(1, 2) || same(0, 2);
}

// Orders as the float comparison does, both zeros being one value; for
// coordinates that are not NaN.
quint32 orderedBits(float value)
{
    const float canonical = value == 0 ? 0.0f : value;
    quint32 bits;
    std::memcpy(&bits, &canonical, sizeof(bits));
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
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
            quint64 key;
            int index;
        };
        std::vector<Corner> corners;
        corners.reserve(size_t(n) * 3);
        for (int t = 0; t < n; ++t) {
            for (int c = 0; c < 3; ++c) {
                const float x = triangles[t].x[c], y = triangles[t].y[c];
                if (!std::isnan(x) && !std::isnan(y))
                    corners.push_back({quint64(orderedBits(x)) << 32 | orderedBits(y), t * 3 + c});
            }
        }
        std::sort(corners.begin(), corners.end(),
                  [](const Corner &l, const Corner &r) { return l.key < r.key; });
        m_members.reserve(corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            const Corner &corner = corners[i];
            if (i == 0 || corner.key != corners[i - 1].key)
                m_groupStart.push_back(int(m_members.size()));
            m_groupOf[size_t(corner.index)] = int(m_groupStart.size()) - 1;
            m_members.push_back(corner.index / 3);
        }
        m_groupStart.push_back(int(m_members.size()));
    }

    int count() const { return int(m_groupStart.size()) - 1; }
    // -1 for a corner with a NaN coordinate.
    int groupOf(int t, int c) const { return m_groupOf[size_t(t) * 3 + size_t(c)]; }

    // Calls visit with each triangle that has corner c of triangle t, t among them.
    template<typename Visit> void forEachSharing(int t, int c, Visit visit) const
    {
        const int group = groupOf(t, c);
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

// The piece being grown, on the stack, with how many of its vertices stand
// on each corner group: a triangle that shares fewer than two of them cannot
// join, and is turned away without a look at the ring.
class GrowingPiece
{
public:
    explicit GrowingPiece(const CornerGroups &groups)
        : m_groups(groups), m_verticesOn(size_t(groups.count()), 0)
    {
    }

    void start(const DecompTriangle &t, int index)
    {
        for (int v = 0; v < m_noted; ++v) {
            if (m_groupOfVertex[v] >= 0)
                m_verticesOn[size_t(m_groupOfVertex[v])] = 0;
        }
        m_noted = 0;
        for (int c = 0; c < 3; ++c) {
            x[c] = t.x[c];
            y[c] = t.y[c];
            noteVertex(m_groups.groupOf(index, c));
        }
        count = 3;
    }

    // Adds the triangle when it shares an edge's worth of corners and the
    // grown piece stays convex and small enough.
    bool tryAdd(const DecompTriangle &t, int index)
    {
        int shared = 0;
        for (int c = 0; c < 3; ++c) {
            const int group = m_groups.groupOf(index, c);
            if (group >= 0)
                shared += m_verticesOn[size_t(group)];
        }
        if (shared < 2)
            return false;
        const RingInsertion insertion = findRingInsertion(x, y, count, t);
        if (!insertion.isValid())
            return false;
        float grownX[maxPieceVertices + 1], grownY[maxPieceVertices + 1];
        const int grown = insertIntoRing(x, y, count, t, insertion, grownX, grownY);
        if (grown > maxPieceVertices || !isConvexRing(grownX, grownY, grown))
            return false;
        std::copy(grownX, grownX + grown, x);
        std::copy(grownY, grownY + grown, y);
        count = grown;
        noteVertex(m_groups.groupOf(index, insertion.corner));
        return true;
    }

    float x[maxPieceVertices + 1];
    float y[maxPieceVertices + 1];
    int count = 0;

private:
    void noteVertex(int group)
    {
        m_groupOfVertex[m_noted++] = group;
        if (group >= 0)
            ++m_verticesOn[size_t(group)];
    }

    const CornerGroups &m_groups;
    std::vector<int> m_verticesOn;
    // The groups of the piece's vertices, in the order they joined.
    int m_groupOfVertex[maxPieceVertices + 1];
    int m_noted = 0;
};

} // namespace

ConvexPieces mergeIntoConvexPieces(const DecompTriangle *triangles, int n)
{
    ConvexPieces pieces;
    if (n <= 0)
        return pieces;

    std::vector<char> used(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        used[size_t(i)] = hasEqualCorners(triangles[i]);
    const CornerGroups groups(triangles, n);
    GrowingPiece piece(groups);
    // The round of merging each triangle was last a candidate in.
    std::vector<int> candidateOf(size_t(n), -1);
    // The triangles tried on the current piece, in index order.
    std::vector<int> candidates;
    pieces.x.reserve(size_t(n) * 3);
    pieces.y.reserve(size_t(n) * 3);
    pieces.start.reserve(size_t(n) + 1);

    int start = 0;
    for (int round = 0;; ++round) {
        while (start < n && used[size_t(start)])
            ++start;
        if (start == n)
            return pieces;

        piece.start(triangles[start], start);
        used[size_t(start)] = true;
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
                    // The list is short: shifting in place beats a search and
                    // a move of the tail.
                    size_t at = candidates.size();
                    candidates.push_back(other);
                    for (; at > 0 && candidates[at - 1] > other; --at)
                        candidates[at] = candidates[at - 1];
                    candidates[at] = other;
                    if (at < next)
                        ++next;
                });
            }
        };
        addCandidates(start);
        for (int sweep = 0; sweep < 2; ++sweep) {
            for (next = 0; next < candidates.size();) {
                const int index = candidates[next++];
                // A full piece takes no more corners.
                if (used[size_t(index)] || piece.count >= maxPieceVertices)
                    continue;
                if (piece.tryAdd(triangles[index], index)) {
                    used[size_t(index)] = true;
                    addCandidates(index);
                }
            }
        }

        const int kept = mergeParallelEdgesOfRing(piece.x, piece.y, piece.count,
                                                  parallelEdgeTolerance);
        pieces.x.insert(pieces.x.end(), piece.x, piece.x + kept);
        pieces.y.insert(pieces.y.end(), piece.y, piece.y + kept);
        pieces.start.push_back(int(pieces.x.size()));
    }
}

int mergeTrianglesToConvex(const DecompTriangle *triangles, int n, DecompPolygon *polys,
                           int maxPolys)
{
    const ConvexPieces merged = mergeIntoConvexPieces(triangles, n);
    int pieces = 0;
    for (int k = 0; k < merged.count(); ++k) {
        if (pieces >= maxPolys) {
            ++pieces;
        } else if (merged.size(k) > 2) {
            const size_t first = size_t(merged.start[size_t(k)]);
            polys[pieces++].set(merged.x.data() + first, merged.y.data() + first, merged.size(k));
        }
    }
    return pieces;
}
