/*
 * Links triangles through their shared edges and flips edges towards Delaunay. build fills the
 * edge map and queues the interior edges; flipToDelaunay takes edges from the queue, overwrites
 * the two triangles beside each flipped edge and queues the edges around them again. The list is
 * never resized after build, since the adjacency records point into it.
 */
#include "basictrianglemesh.h"

#include "edge.h"
#include "edgef.h"
#include "exactpredicates.h"
#include "tracererror.h"

#include <QMultiHash>

#include <algorithm>

namespace {

template<typename Point> int orientation(const Point &a, const Point &b, const Point &c)
{
    return orientationSign(QPointF(a), QPointF(b), QPointF(c));
}

// The diagonal cd crosses ab strictly inside both: flipping ab to cd keeps
// the two triangles within the quadrilateral they covered.
template<typename Point>
bool isStrictlyConvexQuad(const Point &a, const Point &b, const Point &c, const Point &d)
{
    return orientation(a, b, c) * orientation(a, b, d) < 0
        && orientation(c, d, a) * orientation(c, d, b) < 0;
}

} // namespace

template<typename Point>
BasicTriangleMesh<Point> BasicTriangleMesh<Point>::build(const QList<TriangleType> &triangles)
{
    BasicTriangleMesh mesh;
    mesh.triangles = triangles;
    // The copied list shares storage with the caller's until detached; the pointers taken below
    // must refer to storage that belongs to this mesh.
    mesh.triangles.detach();

    QMultiHash<EdgeType, TriangleType *> sides;
    for (TriangleType &triangle : mesh.triangles) {
        for (int i = 0; i < 3; ++i)
            sides.insert(EdgeType(triangle.edge(i)), &triangle);
    }
    mesh.pending.reserve(sides.size());

    QList<EdgeType> keys = sides.uniqueKeys();
    // The keys come in hash order, which can vary between runs. Sorting fixes the order of the
    // flips, on which the result can depend.
    std::sort(keys.begin(), keys.end(),
              [](const EdgeType &l, const EdgeType &r) { return l.isExactlyBefore(r); });
    for (const EdgeType &key : qAsConst(keys)) {
        // For a square cut into two triangles, six sides give five keys: four with one owner and
        // the diagonal with two, the only one queued.
        const QList<TriangleType *> owners = sides.values(key);
        AdjacencyType adjacency;
        if (owners.size() == 2) {
            adjacency.first = owners.at(0);
            adjacency.second = owners.at(1);
            mesh.pending.append(key);
        } else if (owners.size() == 1) {
            adjacency.first = owners.at(0);
        } else {
            throw TracerError(QStringLiteral("Broken triangulation"));
        }
        mesh.edges.insert(key, adjacency);
    }
    return mesh;
}

template<typename Point> void BasicTriangleMesh<Point>::flipToDelaunay()
{
    // Lawson's flips on a triangulation of v points number below v * v; the
    // bound only guards against a list of triangles that overlap.
    const qint64 vertices = qint64(triangles.size()) + 2;
    // A simple polygon of v corners has v - 2 triangles, hence the 2 above: four triangles give 6
    // vertices and at most 36 flips.
    qint64 flipsLeft = vertices * vertices;
    while (!pending.isEmpty() && flipsLeft > 0) {
        const EdgeType edge = pending.takeFirst();
        const Point a = edge.first();
        const Point b = edge.second();
        const AdjacencyType adjacency = edges.value(edge);
        TriangleType *t1 = adjacency.first;
        TriangleType *t2 = adjacency.second;
        // Points closer than the fuzzy tolerance can merge the records of
        // distinct edges, leaving a queued edge with one side or none.
        if (!t1 || !t2)
            continue;
        const Point c = t1->thirdPoint(a, b);
        const Point d = t2->thirdPoint(a, b);
        if (keepsEdge(a, b, c, d) || !isStrictlyConvexQuad(a, b, c, d))
            continue;

        --flipsLeft;
        // Unlink while the triangles still hold their old corners: the records are found through
        // the current edges, so overwriting first would leave stale pointers behind.
        unlinkTriangle(t1);
        unlinkTriangle(t2);
        edges.remove(edge);
        const EdgeType diagonal(c, d);
        *t1 = TriangleType(c, d, a);
        *t2 = TriangleType(c, d, b);
        edges.insert(diagonal, AdjacencyType());
        linkTriangle(t1);
        linkTriangle(t2);
        queueEdge(diagonal);
        // The outer edges now face a different opposite corner and may fail a test they passed
        // before. queueEdge drops those on the boundary.
        queueEdge(EdgeType(c, a));
        queueEdge(EdgeType(d, a));
        queueEdge(EdgeType(c, b));
        queueEdge(EdgeType(d, b));
    }
}

template<typename Point>
bool BasicTriangleMesh<Point>::keepsEdge(const Point &a, const Point &b, const Point &c,
                                         const Point &d)
{
    // Zero, four points on one circle, keeps the edge. Flipping on it would let the two diagonals
    // of a square replace each other until the flip limit.
    return inCircleSign(QPointF(a), QPointF(b), QPointF(c), QPointF(d)) <= 0;
}

template<typename Point> bool BasicTriangleMesh<Point>::isInteriorEdge(const EdgeType &edge)
{
    const AdjacencyType &adjacency = edges[edge];
    return adjacency.first && adjacency.second;
}

template<typename Point> void BasicTriangleMesh<Point>::queueEdge(const EdgeType &edge)
{
    // The search uses the edge's equality, fuzzy for QPointF, and is linear in the queue's length.
    if (isInteriorEdge(edge) && !pending.contains(edge))
        pending.append(edge);
}

template<typename Point> void BasicTriangleMesh<Point>::unqueueEdge(const EdgeType &edge)
{
    pending.removeOne(edge);
}

template<typename Point> void BasicTriangleMesh<Point>::linkTriangle(TriangleType *t)
{
    // add() fills first, then overwrites second, so the triangles being replaced must be unlinked
    // beforehand.
    for (int i = 0; i < 3; ++i)
        edges[EdgeType(t->edge(i))].add(t);
}

template<typename Point> void BasicTriangleMesh<Point>::unlinkTriangle(TriangleType *t)
{
    // remove() clears second whenever t is not first, so t must currently be linked to its three
    // edges.
    for (int i = 0; i < 3; ++i)
        edges[EdgeType(t->edge(i))].remove(t);
}

template struct BasicTriangleMesh<QPoint>;
template struct BasicTriangleMesh<QPointF>;
