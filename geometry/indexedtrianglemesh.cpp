#include "indexedtrianglemesh.h"

#include "exactpredicates.h"
#include "tracererror.h"
#include "trianglemesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool pointBefore(const QPointF &p, const QPointF &q)
{
    return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y());
}

bool isIdentical(const QPointF &p, const QPointF &q)
{
    const double a[2] = {p.x(), p.y()};
    const double b[2] = {q.x(), q.y()};
    return std::memcmp(a, b, sizeof(a)) == 0;
}

bool isStrictlyConvexQuad(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    return orientationSign(a, b, c) * orientationSign(a, b, d) < 0
        && orientationSign(c, d, a) * orientationSign(c, d, b) < 0;
}

} // namespace

IndexedTriangleMesh::IndexedTriangleMesh(const QList<TriangleF> &triangles)
{
    m_exact = indexPoints(triangles);
    if (m_exact)
        build();
}

// Sorted by x, points whose x coordinates compare equal fuzzily lie within
// 1e-12 of the larger magnitude (or of 1) of each other, so only such short
// runs need the fuzzy comparison.
bool IndexedTriangleMesh::indexPoints(const QList<TriangleF> &triangles)
{
    struct Corner
    {
        QPointF point;
        int index;
    };
    std::vector<Corner> corners;
    corners.reserve(size_t(triangles.size()) * 3);
    for (const TriangleF &t : triangles) {
        for (int i = 0; i < 3; ++i) {
            const QPointF &p = t.point(i);
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return false;
            corners.push_back({p, int(corners.size())});
        }
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner &l, const Corner &r) { return pointBefore(l.point, r.point); });
    m_triangles.resize(size_t(triangles.size()));
    for (const Corner &corner : corners) {
        if (m_points.empty() || !isIdentical(m_points.back(), corner.point))
            m_points.push_back(corner.point);
        m_triangles[size_t(corner.index / 3)].point[corner.index % 3] = int(m_points.size()) - 1;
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
// and the work list holds the interior edges in order.
void IndexedTriangleMesh::build()
{
    m_firstEdge.assign(m_points.size(), -1);
    // About two edges a triangle, and room for as many flips as triangles,
    // each of which adds its new diagonal.
    m_edges.reserve(m_triangles.size() * 3 + 1);
    for (int t = 0; t < int(m_triangles.size()); ++t) {
        const Corners &corners = m_triangles[size_t(t)];
        for (int i = 0; i < 3; ++i) {
            EdgeRecord &record = edge(corners.point[i], corners.point[(i + 1) % 3]);
            record.second = record.first;
            record.first = t;
            ++record.sides;
        }
    }
    std::vector<std::pair<std::pair<int, int>, int>> interior;
    for (int e = 0; e < int(m_edges.size()); ++e) {
        const EdgeRecord &record = m_edges[size_t(e)];
        if (record.sides > 2)
            throw TracerError(QStringLiteral("Broken triangulation"));
        if (record.sides == 2)
            interior.push_back({{record.low, record.high}, e});
    }
    std::sort(interior.begin(), interior.end());
    for (const auto &entry : interior) {
        m_edges[size_t(entry.second)].queued = true;
        m_pending.push_back(entry.second);
    }
}

void IndexedTriangleMesh::flipToDelaunay()
{
    const qint64 vertices = qint64(m_triangles.size()) + 2;
    qint64 flipsLeft = vertices * vertices;
    while (!m_pending.empty() && flipsLeft > 0) {
        EdgeRecord &record = m_edges[size_t(m_pending.front())];
        m_pending.pop_front();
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
        unlinkTriangle(t1);
        unlinkTriangle(t2);
        edge(a, b).erased = true;
        m_triangles[size_t(t1)] = Corners {{c, d, a}};
        m_triangles[size_t(t2)] = Corners {{c, d, b}};
        EdgeRecord &diagonal = edge(c, d);
        diagonal.first = -1;
        diagonal.second = -1;
        linkTriangle(t1);
        linkTriangle(t2);
        queueEdge(c, d);
        queueEdge(c, a);
        queueEdge(d, a);
        queueEdge(c, b);
        queueEdge(d, b);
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

IndexedTriangleMesh::EdgeRecord &IndexedTriangleMesh::edge(int p, int q)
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
    return record;
}

int IndexedTriangleMesh::thirdPoint(const Corners &t, int a, int b) const
{
    if (t.point[0] == a)
        return t.point[1] == b ? t.point[2] : t.point[1];
    if (t.point[0] == b)
        return t.point[1] == a ? t.point[2] : t.point[1];
    return t.point[0];
}

void IndexedTriangleMesh::linkTriangle(int t)
{
    const Corners &corners = m_triangles[size_t(t)];
    for (int i = 0; i < 3; ++i)
        edge(corners.point[i], corners.point[(i + 1) % 3]).add(t);
}

void IndexedTriangleMesh::unlinkTriangle(int t)
{
    const Corners &corners = m_triangles[size_t(t)];
    for (int i = 0; i < 3; ++i)
        edge(corners.point[i], corners.point[(i + 1) % 3]).remove(t);
}

void IndexedTriangleMesh::queueEdge(int p, int q)
{
    EdgeRecord &record = edge(p, q);
    if (record.first >= 0 && record.second >= 0 && !record.queued) {
        record.queued = true;
        m_pending.push_back(int(&record - m_edges.data()));
    }
}
