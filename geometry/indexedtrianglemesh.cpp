#include "indexedtrianglemesh.h"

#include "decomptriangle.h"
#include "exactpredicates.h"
#include "floatbits.h"
#include "tracererror.h"
#include "trianglemesh.h"

#include <algorithm>
#include <cmath>

namespace {

bool isIdentical(const QPointF &p, const QPointF &q)
{
    return bitsOf<quint64>(p.x()) == bitsOf<quint64>(q.x())
        && bitsOf<quint64>(p.y()) == bitsOf<quint64>(q.y());
}

bool isStrictlyConvexQuad(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    return orientationSign(a, b, c) * orientationSign(a, b, d) < 0
        && orientationSign(c, d, a) * orientationSign(c, d, b) < 0;
}

// The identical points among corners, found by hashing their bits: the
// distinct points in order of first appearance and each corner's number
// among them.
class IdenticalPoints
{
public:
    explicit IdenticalPoints(const std::vector<QPointF> &corners) : m_pointOf(corners.size())
    {
        int bits = 2;
        while ((size_t(1) << bits) < corners.size() * 2)
            ++bits;
        // Half full at most, so probes stay short.
        std::vector<int> table(size_t(1) << bits, -1);
        m_firstCorner.reserve(corners.size());
        const size_t mask = table.size() - 1;
        for (size_t i = 0; i < corners.size(); ++i) {
            const QPointF &corner = corners[i];
            const quint64 mixed = (bitsOf<quint64>(corner.x()) * 0x9E3779B97F4A7C15ull)
                ^ bitsOf<quint64>(corner.y());
            size_t slot = size_t((mixed * 0xC2B2AE3D27D4EB4Full) >> (64 - bits));
            while (table[slot] >= 0 && !isIdentical(corners[m_firstCorner[size_t(table[slot])]], corner))
                slot = (slot + 1) & mask;
            if (table[slot] < 0) {
                table[slot] = int(m_firstCorner.size());
                m_firstCorner.push_back(i);
            }
            m_pointOf[i] = table[slot];
        }
    }

    int count() const { return int(m_firstCorner.size()); }
    size_t firstCorner(int point) const { return m_firstCorner[size_t(point)]; }
    int pointOf(size_t corner) const { return m_pointOf[corner]; }

private:
    std::vector<size_t> m_firstCorner;
    std::vector<int> m_pointOf;
};

std::vector<QPointF> cornersOf(const QList<TriangleF> &triangles)
{
    std::vector<QPointF> corners;
    corners.reserve(size_t(triangles.size()) * 3);
    for (const TriangleF &t : triangles) {
        for (int i = 0; i < 3; ++i)
            corners.push_back(t.point(i));
    }
    return corners;
}

std::vector<QPointF> cornersOf(const DecompTriangle *triangles, int n)
{
    std::vector<QPointF> corners;
    corners.reserve(size_t(n) * 3);
    for (int t = 0; t < n; ++t) {
        for (int i = 0; i < 3; ++i)
            corners.emplace_back(triangles[t].x[i], triangles[t].y[i]);
    }
    return corners;
}

} // namespace

IndexedTriangleMesh::IndexedTriangleMesh(const QList<TriangleF> &triangles)
{
    index(cornersOf(triangles));
}

IndexedTriangleMesh::IndexedTriangleMesh(const DecompTriangle *triangles, int n)
{
    index(cornersOf(triangles, n));
}

void IndexedTriangleMesh::index(const std::vector<QPointF> &corners)
{
    m_exact = indexPoints(corners);
    if (m_exact)
        build();
}

// Sorted by x, points whose x coordinates compare equal fuzzily lie within
// 1e-12 of the larger magnitude (or of 1) of each other, so only such short
// runs need the fuzzy comparison. Only the distinct points are sorted.
bool IndexedTriangleMesh::indexPoints(const std::vector<QPointF> &corners)
{
    for (const QPointF &p : corners) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    }
    const IdenticalPoints identical(corners);
    struct Key
    {
        quint64 x;
        quint64 y;
        int point;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(identical.count()));
    for (int point = 0; point < identical.count(); ++point) {
        const QPointF &p = corners[identical.firstCorner(point)];
        keys.push_back({orderedBits<quint64>(p.x()), orderedBits<quint64>(p.y()), point});
    }
    std::sort(keys.begin(), keys.end(),
              [](const Key &l, const Key &r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
    std::vector<int> indexOf(keys.size());
    m_points.reserve(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        // Distinct points that order as one differ in the sign of a zero:
        // equal fuzzily, yet not identical.
        if (k > 0 && keys[k].x == keys[k - 1].x && keys[k].y == keys[k - 1].y)
            return false;
        indexOf[size_t(keys[k].point)] = int(k);
        m_points.push_back(corners[identical.firstCorner(keys[k].point)]);
    }
    m_triangles.resize(corners.size() / 3);
    for (size_t t = 0; t < m_triangles.size(); ++t) {
        for (size_t c = 0; c < 3; ++c)
            m_triangles[t].point[c] = indexOf[size_t(identical.pointOf(t * 3 + c))];
    }
    for (size_t i = 0; i < m_points.size(); ++i) {
        for (size_t j = i + 1; j < m_points.size(); ++j) {
            const double reach
                = 2e-12 * std::max({1.0, std::abs(m_points[i].x()), std::abs(m_points[j].x())});
            if (m_points[j].x() - m_points[i].x() > reach)
                break;
            if (m_points[i] == m_points[j] && !isIdentical(m_points[i], m_points[j]))
                return false;
        }
    }
    return true;
}

// As TriangleMesh::build: an interior edge keeps its later triangle first,
// and the work list holds the interior edges in order. The triangle sides
// are counted out by their lower point and sorted by the higher one within
// it, which keeps them in triangle order, so each edge's sides lie together
// and the records come in edge order.
void IndexedTriangleMesh::build()
{
    struct Side
    {
        int high;
        int triangle;
    };
    const size_t sideCount = m_triangles.size() * 3;
    std::vector<int> start(m_points.size() + 1, 0);
    for (const Corners &corners : m_triangles) {
        for (int i = 0; i < 3; ++i)
            ++start[size_t(std::min(corners.point[i], corners.point[(i + 1) % 3])) + 1];
    }
    for (size_t p = 1; p < start.size(); ++p)
        start[p] += start[p - 1];
    std::vector<Side> sides(sideCount);
    {
        std::vector<int> filled(start.begin(), start.end() - 1);
        for (int t = 0; t < int(m_triangles.size()); ++t) {
            const Corners &corners = m_triangles[size_t(t)];
            for (int i = 0; i < 3; ++i) {
                const int p = corners.point[i], q = corners.point[(i + 1) % 3];
                sides[size_t(filled[size_t(std::min(p, q))]++)] = {std::max(p, q), t};
            }
        }
    }

    m_firstEdge.assign(m_points.size(), -1);
    // About two edges a triangle, and room for as many flips as triangles,
    // each of which adds its new diagonal.
    m_edges.reserve(sideCount + 1);
    for (int low = 0; low < int(m_points.size()); ++low) {
        Side *const first = sides.data() + start[size_t(low)];
        Side *const end = sides.data() + start[size_t(low) + 1];
        // A point has a handful of sides; insertion keeps triangle order.
        for (Side *side = first + 1; side < end; ++side) {
            const Side moving = *side;
            Side *at = side;
            for (; at > first && (at - 1)->high > moving.high; --at)
                *at = *(at - 1);
            *at = moving;
        }
        for (Side *side = first; side < end;) {
            EdgeRecord record;
            record.low = low;
            record.high = side->high;
            for (; side < end && side->high == record.high; ++side) {
                record.second = record.first;
                record.first = side->triangle;
                ++record.sides;
            }
            if (record.sides > 2)
                throw TracerError(QStringLiteral("Broken triangulation"));
            record.next = m_firstEdge[size_t(low)];
            m_firstEdge[size_t(low)] = int(m_edges.size());
            m_edges.push_back(record);
        }
    }
    m_pending.reserve(m_edges.size());
    for (int e = 0; e < int(m_edges.size()); ++e) {
        if (m_edges[size_t(e)].sides == 2) {
            m_edges[size_t(e)].queued = true;
            m_pending.push_back(e);
        }
    }
}

// Unlinking both triangles, erasing the edge and linking the new pair touch
// six records, each in its own order of removals and additions; applied
// record by record, with one lookup each, they leave the records as the
// triangle by triangle walk does.
void IndexedTriangleMesh::flipToDelaunay()
{
    const qint64 vertices = qint64(m_triangles.size()) + 2;
    qint64 flipsLeft = vertices * vertices;
    while (m_nextPending < m_pending.size() && flipsLeft > 0) {
        const int ab = m_pending[m_nextPending++];
        EdgeRecord &record = m_edges[size_t(ab)];
        record.queued = false;
        const int t1 = record.first;
        const int t2 = record.second;
        if (record.erased || t1 < 0 || t2 < 0)
            continue;
        const int a = record.low;
        const int b = record.high;
        const int c = thirdPoint(m_triangles[size_t(t1)], a, b);
        const int d = thirdPoint(m_triangles[size_t(t2)], a, b);
        const QPointF &pa = m_points[size_t(a)], &pb = m_points[size_t(b)];
        const QPointF &pc = m_points[size_t(c)], &pd = m_points[size_t(d)];
        if (TriangleMesh::keepsEdge(pa, pb, pc, pd) || !isStrictlyConvexQuad(pa, pb, pc, pd))
            continue;

        --flipsLeft;
        record.remove(t1);
        record.remove(t2);
        record.erased = true;
        // Strictly convex, the quadrilateral has four distinct corners, so
        // these are five records besides ab's. Looking them up can add one,
        // so they are held by index.
        const int ca = edgeIndex(c, a);
        const int cb = edgeIndex(c, b);
        const int da = edgeIndex(d, a);
        const int db = edgeIndex(d, b);
        const int cd = edgeIndex(c, d);
        const auto at = [this](int e) -> EdgeRecord & { return m_edges[size_t(e)]; };
        at(ca).remove(t1);
        at(ca).add(t1);
        at(cb).remove(t1);
        at(cb).add(t2);
        at(da).remove(t2);
        at(da).add(t1);
        at(db).remove(t2);
        at(db).add(t2);
        at(cd).first = t1;
        at(cd).second = t2;
        m_triangles[size_t(t1)] = Corners {{c, d, a}};
        m_triangles[size_t(t2)] = Corners {{c, d, b}};
        queueEdge(cd);
        queueEdge(ca);
        queueEdge(da);
        queueEdge(cb);
        queueEdge(db);
    }
}

QList<TriangleF> IndexedTriangleMesh::triangles() const
{
    QList<TriangleF> result;
    result.reserve(int(m_triangles.size()));
    for (const Corners &t : m_triangles) {
        result.append(TriangleF(m_points[size_t(t.point[0])], m_points[size_t(t.point[1])],
                                m_points[size_t(t.point[2])]));
    }
    return result;
}

std::vector<DecompTriangle>
IndexedTriangleMesh::decompTriangles(std::vector<int> &cornerPoints) const
{
    std::vector<DecompTriangle> result;
    result.reserve(m_triangles.size());
    cornerPoints.resize(m_triangles.size() * 3);
    int *points = cornerPoints.data();
    for (const Corners &t : m_triangles) {
        const QPointF &p0 = m_points[size_t(t.point[0])];
        const QPointF &p1 = m_points[size_t(t.point[1])];
        const QPointF &p2 = m_points[size_t(t.point[2])];
        const float x0 = float(p0.x()), y0 = float(p0.y());
        const float x1 = float(p1.x()), y1 = float(p1.y());
        const float x2 = float(p2.x()), y2 = float(p2.y());
        result.emplace_back(x0, y0, x1, y1, x2, y2);
        const bool kept = DecompTriangle::keepsOrder(x0, y0, x1, y1, x2, y2);
        *points++ = t.point[0];
        *points++ = kept ? t.point[1] : t.point[2];
        *points++ = kept ? t.point[2] : t.point[1];
    }
    return result;
}

int IndexedTriangleMesh::edgeIndex(int p, int q)
{
    const int low = std::min(p, q);
    const int high = std::max(p, q);
    int e = m_firstEdge[size_t(low)];
    while (e >= 0 && m_edges[size_t(e)].high != high)
        e = m_edges[size_t(e)].next;
    if (e < 0) {
        EdgeRecord record;
        record.low = low;
        record.high = high;
        record.next = m_firstEdge[size_t(low)];
        e = int(m_edges.size());
        m_edges.push_back(record);
        m_firstEdge[size_t(low)] = e;
    }
    EdgeRecord &record = m_edges[size_t(e)];
    if (record.erased) {
        record.first = -1;
        record.second = -1;
        record.erased = false;
    }
    return e;
}

int IndexedTriangleMesh::thirdPoint(const Corners &t, int a, int b) const
{
    if (t.point[0] == a)
        return t.point[1] == b ? t.point[2] : t.point[1];
    if (t.point[0] == b)
        return t.point[1] == a ? t.point[2] : t.point[1];
    return t.point[0];
}

void IndexedTriangleMesh::queueEdge(int e)
{
    EdgeRecord &record = m_edges[size_t(e)];
    if (record.first >= 0 && record.second >= 0 && !record.queued) {
        record.queued = true;
        m_pending.push_back(e);
    }
}
