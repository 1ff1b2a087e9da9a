/*
 * Turns a triangulation on integer points towards a Delaunay one by flipping edges.
 * buildIntTriangleMesh() copies the triangles, records which ones lie beside each edge and queues
 * the interior edges; delaunayFlipInt() then works through the queue until it is empty or the flip
 * limit is reached. The edge records hold pointers into the mesh's own triangle list, so that list
 * must not be reallocated while they are in use.
 */
#include "inttrianglemesh.h"

#include "exactpredicates.h"
#include "tracererror.h"

#include <QMultiHash>

#include <algorithm>

bool IntTriangleMesh::isInteriorEdge(const Edge &edge)
{
    // This lookup inserts an empty record when the edge is unknown.
    const IntEdgeAdjacency &adjacency = edges[edge];
    return adjacency.first && adjacency.second;
}

void IntTriangleMesh::queueEdge(const Edge &edge)
{
    if (isInteriorEdge(edge) && !pending.contains(edge))
        pending.append(edge);
}

void IntTriangleMesh::unqueueEdge(const Edge &edge)
{
    pending.removeOne(edge);
}

void IntTriangleMesh::linkTriangle(Triangle *t)
{
    for (int i = 0; i < 3; ++i)
        edges[Edge(t->edge(i))].add(t);
}

void IntTriangleMesh::unlinkTriangle(Triangle *t)
{
    for (int i = 0; i < 3; ++i)
        edges[Edge(t->edge(i))].remove(t);
}

IntTriangleMesh buildIntTriangleMesh(const QList<Triangle> &triangles)
{
    IntTriangleMesh mesh;
    mesh.triangles = triangles;
    // The mesh needs its own storage before pointers into it are taken, as flips overwrite
    // triangles in place through them.
    mesh.triangles.detach();

    QMultiHash<Edge, Triangle *> sides;
    for (Triangle &triangle : mesh.triangles) {
        for (int i = 0; i < 3; ++i)
            sides.insert(Edge(triangle.edge(i)), &triangle);
    }
    mesh.pending.reserve(sides.size());

    QList<Edge> keys = sides.uniqueKeys();
    // Hash order is arbitrary; sorting fixes the order of the queue and with it the order of the
    // flips.
    std::sort(keys.begin(), keys.end(), edgeLessThan);
    for (const Edge &key : qAsConst(keys)) {
        // values() yields the latest insertion first, so the later triangle of the list becomes
        // adjacency.first.
        const QList<Triangle *> owners = sides.values(key);
        IntEdgeAdjacency adjacency;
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

int orientation(const QPoint &a, const QPoint &b, const QPoint &c)
{
    return orientationSign(QPointF(a), QPointF(b), QPointF(c));
}

// The diagonal cd crosses ab strictly inside both: flipping ab to cd keeps
// the two triangles within the quadrilateral they covered.
bool isStrictlyConvexQuad(const QPoint &a, const QPoint &b, const QPoint &c, const QPoint &d)
{
    return orientation(a, b, c) * orientation(a, b, d) < 0
        && orientation(c, d, a) * orientation(c, d, b) < 0;
}

} // namespace

void delaunayFlipInt(IntTriangleMesh &mesh)
{
    // Lawson's flips on a triangulation of v points number below v * v; the
    // bound only guards against a list of triangles that overlap.
    const qint64 vertices = qint64(mesh.triangles.size()) + 2;
    qint64 flipsLeft = vertices * vertices;
    while (!mesh.pending.isEmpty() && flipsLeft > 0) {
        const Edge edge = mesh.pending.takeFirst();
        const QPoint a = edge.first();
        const QPoint b = edge.second();
        const IntEdgeAdjacency adjacency = mesh.edges.value(edge);
        Triangle *t1 = adjacency.first;
        Triangle *t2 = adjacency.second;
        const QPoint c = t1->thirdPoint(a, b);
        const QPoint d = t2->thirdPoint(a, b);
        // inCircle() is true when d lies on or outside the circle, so the corners of a square keep
        // their edge instead of flipping back and forth. With a (0,0), b (4,0), c (2,1) and d
        // (2,-1), d is inside and ab gives way to cd.
        if (inCircle(a, b, c, d) || !isStrictlyConvexQuad(a, b, c, d))
            continue;

        --flipsLeft;
        // Unlinking reads the old corners, so it comes before they are overwritten. It also looks
        // records up by inserting, so the edge is erased only afterwards.
        mesh.unlinkTriangle(t1);
        mesh.unlinkTriangle(t2);
        mesh.edges.remove(edge);
        const Edge diagonal(c, d);
        *t1 = Triangle(c, d, a);
        *t2 = Triangle(c, d, b);
        mesh.edges.insert(diagonal, IntEdgeAdjacency());
        mesh.linkTriangle(t1);
        mesh.linkTriangle(t2);
        // The four outer sides now border a changed triangle, so their test can come out
        // differently.
        mesh.queueEdge(diagonal);
        mesh.queueEdge(Edge(c, a));
        mesh.queueEdge(Edge(d, a));
        mesh.queueEdge(Edge(c, b));
        mesh.queueEdge(Edge(d, b));
    }
}

// The returned list shares its storage with the mesh, and flips write there through pointers, so
// take it once flipping is finished.
QList<Triangle> intMeshTriangles(const IntTriangleMesh &mesh)
{
    return mesh.triangles;
}

bool inCircle(const QPoint &a, const QPoint &b, const QPoint &c, const QPoint &d)
{
    return inCircleSign(QPointF(a), QPointF(b), QPointF(c), QPointF(d)) <= 0;
}
