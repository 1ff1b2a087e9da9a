#pragma once

#include "edgeadjacency.h"
#include "edgef.h"
#include "trianglef.h"

#include <QHash>
#include <QList>

// A triangulation with edge adjacency, refined towards Delaunay by edge flips.
// The adjacency points into the mesh's own triangle list, whose positions
// never change, so a mesh can be moved but never copied.
struct TriangleMesh
{
    TriangleMesh() = default;
    TriangleMesh(const TriangleMesh &) = delete;
    TriangleMesh &operator=(const TriangleMesh &) = delete;
    TriangleMesh(TriangleMesh &&) = default;
    TriangleMesh &operator=(TriangleMesh &&) = default;

    // Looks the edge up with insertion: an absent edge gains an empty record.
    bool isInteriorEdge(const EdgeF &edge);
    // Appends an interior edge to the work list unless it is already there.
    void queueEdge(const EdgeF &edge);
    void unqueueEdge(const EdgeF &edge);
    void linkTriangle(TriangleF *t);
    void unlinkTriangle(TriangleF *t);

    QList<TriangleF> triangles;
    QHash<EdgeF, EdgeAdjacency> edges;
    QList<EdgeF> pending;
};

// Throws TracerError "Broken triangulation" when an edge has more than two
// triangle sides. The work list then holds every interior edge, sorted.
TriangleMesh buildTriangleMesh(const QList<TriangleF> &triangles);
// Flips interior edges until every examined edge passes the in-circle test.
// Only strictly convex quadrilaterals are flipped, so the flipped triangles
// never cover anything outside the two they replace.
void delaunayFlip(TriangleMesh &mesh);
QList<TriangleF> meshTriangles(const TriangleMesh &mesh);

// True keeps the edge (a, b): d is not strictly inside the circle through a,
// b and c, or a, b, c are collinear. Decided exactly on the real coordinates.
bool inCircleF(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d);
