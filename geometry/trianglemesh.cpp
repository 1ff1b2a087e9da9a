/*
 * Links each edge of a triangle list to the triangles on it and flips diagonals towards a Delaunay
 * triangulation. buildTriangleMesh fills the links and queues the edges with two triangles;
 * delaunayFlip works through that queue, rewriting triangles in place. The links point into the
 * list's own storage, so the list must not be resized or reallocated while they are in use.
 */
#include "trianglemesh.h"

#include "exactpredicates.h"
#include "tracererror.h"

#include <QMultiHash>

#include <algorithm>

bool TriangleMesh::isInteriorEdge(const EdgeF &edge)
{
    const EdgeAdjacency &adjacency = edges[edge];
    return adjacency.first && adjacency.second;
}

// Boundary edges stay out because delaunayFlip uses both triangles of a queued edge unchecked; an
// edge already waiting is not queued twice.
void TriangleMesh::queueEdge(const EdgeF &edge)
{
    if (isInteriorEdge(edge) && !pending.contains(edge))
        pending.append(edge);
}

void TriangleMesh::unqueueEdge(const EdgeF &edge)
{
    pending.removeOne(edge);
}

void TriangleMesh::linkTriangle(TriangleF *t)
{
    for (int i = 0; i < 3; ++i)
        edges[EdgeF(t->edge(i))].add(t);
}

// Finds the entries by the present corners, so it must run before they change.
void TriangleMesh::unlinkTriangle(TriangleF *t)
{
    for (int i = 0; i < 3; ++i)
        edges[EdgeF(t->edge(i))].remove(t);
}

TriangleMesh buildTriangleMesh(const QList<TriangleF> &triangles)
{
    TriangleMesh mesh;
    mesh.triangles = triangles;
    // The list needs storage of its own before addresses are taken, or a later detach would leave
    // the pointers behind.
    mesh.triangles.detach();

    QMultiHash<EdgeF, TriangleF *> sides;
    for (TriangleF &triangle : mesh.triangles) {
        for (int i = 0; i < 3; ++i)
            sides.insert(EdgeF(triangle.edge(i)), &triangle);
    }
    mesh.pending.reserve(sides.size());

    QList<EdgeF> keys = sides.uniqueKeys();
    // Hash order is arbitrary; sorting makes the queue, and so the flips, repeatable.
    std::sort(keys.begin(), keys.end(), edgeFLessThan);
    for (const EdgeF &key : qAsConst(keys)) {
        const QList<TriangleF *> owners = sides.values(key);
        EdgeAdjacency adjacency;
        // Two owners make an interior edge, one a boundary edge; three or more throw.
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

namespace {

// The diagonal cd crosses ab strictly inside both: flipping ab to cd keeps
// the two triangles within the quadrilateral they covered.
bool isStrictlyConvexQuad(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    return orientationSign(a, b, c) * orientationSign(a, b, d) < 0
        && orientationSign(c, d, a) * orientationSign(c, d, b) < 0;
}

} // namespace

void delaunayFlip(TriangleMesh &mesh)
{
    // Lawson's flips on a triangulation of v points number below v * v; the
    // bound only guards against a list of triangles that overlap.
    const qint64 vertices = qint64(mesh.triangles.size()) + 2;
    // Two triangles count as 4 vertices and allow at most 16 flips.
    qint64 flipsLeft = vertices * vertices;
    while (!mesh.pending.isEmpty() && flipsLeft > 0) {
        const EdgeF edge = mesh.pending.takeFirst();
        const QPointF a = edge.first();
        const QPointF b = edge.second();
        const EdgeAdjacency adjacency = mesh.edges.value(edge);
        TriangleF *t1 = adjacency.first;
        TriangleF *t2 = adjacency.second;
        const QPointF c = t1->thirdPoint(a, b);
        const QPointF d = t2->thirdPoint(a, b);
        if (inCircleF(a, b, c, d) || !isStrictlyConvexQuad(a, b, c, d))
            continue;

        --flipsLeft;
        mesh.unlinkTriangle(t1);
        mesh.unlinkTriangle(t2);
        mesh.edges.remove(edge);
        // The new triangles reuse the old objects, so pointers held by other edges stay valid. a
        // and b lie on opposite sides of cd, so the two triangles wind in opposite directions.
        const EdgeF diagonal(c, d);
        *t1 = TriangleF(c, d, a);
        *t2 = TriangleF(c, d, b);
        mesh.edges.insert(diagonal, EdgeAdjacency());
        mesh.linkTriangle(t1);
        mesh.linkTriangle(t2);
        mesh.queueEdge(diagonal);
        mesh.queueEdge(EdgeF(c, a));
        mesh.queueEdge(EdgeF(d, a));
        mesh.queueEdge(EdgeF(c, b));
        mesh.queueEdge(EdgeF(d, b));
    }
}

QList<TriangleF> meshTriangles(const TriangleMesh &mesh)
{
    return mesh.triangles;
}

bool inCircleF(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    // Zero counts as true, which keeps the edge: flipping on a tie could swap the two diagonals
    // back and forth.
    return inCircleSign(a, b, c, d) <= 0;
}
