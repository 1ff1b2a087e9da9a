#include "convexmerging.h"

#include "decomppolygon.h"
#include "decomptriangle.h"
#include "floatbits.h"

#include <QtGlobal>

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
            quint64 key;
            int index;
        };
        std::vector<Corner> corners;
        corners.reserve(size_t(n) * 3);
        for (int t = 0; t < n; ++t) {
            for (int c = 0; c < 3; ++c) {
                const float x = triangles[t].x[c], y = triangles[t].y[c];
                if (!std::isnan(x) && !std::isnan(y))
                    corners.push_back(
                        {quint64(orderedBits<quint32>(x)) << 32 | orderedBits<quint32>(y),
                         t * 3 + c});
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

    // The groups are the given points; the members of each are counted out
    // rather than sorted.
    explicit CornerGroups(CornerPoints &&points)
        : m_groupOf(std::move(points.pointOf)), m_groupStart(size_t(points.count) + 1, 0),
          m_members(m_groupOf.size())
    {
        for (int point : m_groupOf)
            ++m_groupStart[size_t(point) + 1];
        for (size_t g = 1; g < m_groupStart.size(); ++g)
            m_groupStart[g] += m_groupStart[g - 1];
        std::vector<int> filled(m_groupStart.begin(), m_groupStart.end() - 1);
        for (size_t corner = 0; corner < m_groupOf.size(); ++corner)
            m_members[size_t(filled[size_t(m_groupOf[corner])]++)] = int(corner / 3);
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

// The piece being grown, on the stack, with the corner group of each vertex,
// how many of its vertices stand on each group, and the turn at each vertex.
// A triangle that shares fewer than two vertices cannot join and is turned
// away at once; growing changes the turns at the new vertex and its two
// neighbours only, so only those are computed for the convexity test.
class GrowingPiece
{
public:
    explicit GrowingPiece(const CornerGroups &groups)
        : m_groups(groups), m_verticesOn(size_t(groups.count()), 0)
    {
    }

    void start(const DecompTriangle &t, int index)
    {
        for (int v = 0; v < m_count; ++v) {
            if (m_group[v] >= 0)
                m_verticesOn[size_t(m_group[v])] = 0;
        }
        m_count = 3;
        for (int c = 0; c < 3; ++c) {
            m_x[c] = t.x[c];
            m_y[c] = t.y[c];
            m_group[c] = m_groups.groupOf(index, c);
            if (m_group[c] >= 0)
                ++m_verticesOn[size_t(m_group[c])];
        }
        m_leftTurns = 0;
        for (int c = 0; c < 3; ++c) {
            const int lower = c == 0 ? 2 : c - 1;
            const int upper = c == 2 ? 0 : c + 1;
            m_leftTurn[c] = turnsLeftOrStraight(m_x[lower], m_y[lower], m_x[c], m_y[c],
                                                m_x[upper], m_y[upper]);
            m_leftTurns += m_leftTurn[c];
        }
    }

    // Adds the triangle as DecompPolygon::addTriangle would when the grown
    // piece has at most maxPieceVertices vertices and is convex by
    // isConvexRing.
    bool tryAdd(const DecompTriangle &t, int index)
    {
        if (m_count >= maxPieceVertices)
            return false;
        const int corners[3] = {m_groups.groupOf(index, 0), m_groups.groupOf(index, 1),
                                m_groups.groupOf(index, 2)};
        int shared = 0;
        for (int group : corners) {
            if (group >= 0)
                shared += m_verticesOn[size_t(group)];
        }
        if (shared < 2)
            return false;
        // One group is one point, and a NaN corner is in none.
        const RingInsertion insertion = findRingInsertion(
            m_count, [&](int i, int c) { return m_group[i] >= 0 && m_group[i] == corners[c]; });
        if (!insertion.isValid())
            return false;

        const int a = insertion.after;
        const int b = a == m_count - 1 ? 0 : a + 1;
        const int beforeA = a == 0 ? m_count - 1 : a - 1;
        const int afterB = b == m_count - 1 ? 0 : b + 1;
        const float tipX = t.x[insertion.corner], tipY = t.y[insertion.corner];
        const bool atA = turnsLeftOrStraight(m_x[beforeA], m_y[beforeA], m_x[a], m_y[a], tipX, tipY);
        const bool atTip = turnsLeftOrStraight(m_x[a], m_y[a], tipX, tipY, m_x[b], m_y[b]);
        const bool atB = turnsLeftOrStraight(tipX, tipY, m_x[b], m_y[b], m_x[afterB], m_y[afterB]);
        const int othersLeft = m_leftTurns - m_leftTurn[a] - m_leftTurn[b];
        if (atA != atTip || atB != atTip || othersLeft != (atTip ? m_count - 2 : 0))
            return false;

        for (int k = m_count; k > a + 1; --k) {
            m_x[k] = m_x[k - 1];
            m_y[k] = m_y[k - 1];
            m_group[k] = m_group[k - 1];
        }
        m_x[a + 1] = tipX;
        m_y[a + 1] = tipY;
        m_group[a + 1] = corners[insertion.corner];
        if (m_group[a + 1] >= 0)
            ++m_verticesOn[size_t(m_group[a + 1])];
        ++m_count;
        // Every turn is now atTip's.
        std::fill(m_leftTurn, m_leftTurn + m_count, atTip);
        m_leftTurns = atTip ? m_count : 0;
        return true;
    }

    // Appends the piece with its nearly straight vertices merged away.
    void appendTo(ConvexPieces &pieces) const
    {
        float x[maxPieceVertices], y[maxPieceVertices];
        std::copy(m_x, m_x + m_count, x);
        std::copy(m_y, m_y + m_count, y);
        const int kept = mergeParallelEdgesOfRing(x, y, m_count, parallelEdgeTolerance);
        pieces.x.insert(pieces.x.end(), x, x + kept);
        pieces.y.insert(pieces.y.end(), y, y + kept);
        pieces.start.push_back(int(pieces.x.size()));
    }

private:
    const CornerGroups &m_groups;
    std::vector<int> m_verticesOn;
    float m_x[maxPieceVertices];
    float m_y[maxPieceVertices];
    int m_group[maxPieceVertices];
    bool m_leftTurn[maxPieceVertices];
    int m_count = 0;
    int m_leftTurns = 0;
};

// The greedy merging over the given groups.
ConvexPieces mergeInGroups(const DecompTriangle *triangles, int n, const CornerGroups &groups)
{
    ConvexPieces pieces;
    std::vector<char> used(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        used[size_t(i)] = hasEqualCorners(triangles[i]);
    GrowingPiece piece(groups);
    // The round of merging each triangle was last a candidate in.
    std::vector<int> candidateOf(size_t(n), -1);
    // The triangles tried on the current piece, in index order; no triangle
    // is a candidate twice in a round.
    std::vector<int> candidates(static_cast<size_t>(n));
    size_t candidateCount = 0;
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
        candidateCount = 0;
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
                    size_t at = candidateCount++;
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
            for (next = 0; next < candidateCount;) {
                const int index = candidates[next++];
                if (!used[size_t(index)] && piece.tryAdd(triangles[index], index)) {
                    used[size_t(index)] = true;
                    addCandidates(index);
                }
            }
        }
        piece.appendTo(pieces);
    }
}

} // namespace

ConvexPieces mergeIntoConvexPieces(const DecompTriangle *triangles, int n)
{
    if (n <= 0)
        return ConvexPieces();
    return mergeInGroups(triangles, n, CornerGroups(triangles, n));
}

ConvexPieces mergeIntoConvexPieces(const DecompTriangle *triangles, int n, CornerPoints points)
{
    if (n <= 0)
        return ConvexPieces();
    return mergeInGroups(triangles, n, CornerGroups(std::move(points)));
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
