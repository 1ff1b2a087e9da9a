#pragma once

#include "edge.h"
#include "intedgeadjacency.h"
#include "triangle.h"

#include <QHash>
#include <QList>

// The integer twin of TriangleMesh: a triangulation with integer corners and
// edge adjacency, refined towards Delaunay by edge flips. Every equality is
// exact. The adjacency points into the mesh's own triangle list, whose
// positions never change, so a mesh can be moved but never copied.
struct IntTriangleMesh
{
    IntTriangleMesh() = default;
    IntTriangleMesh(const IntTriangleMesh &) = delete;
    IntTriangleMesh &operator=(const IntTriangleMesh &) = delete;
    IntTriangleMesh(IntTriangleMesh &&) = default;
    IntTriangleMesh &operator=(IntTriangleMesh &&) = default;

    // Looks the edge up with insertion: an absent edge gains an empty record.
    bool isInteriorEdge(const Edge &edge);
    // Appends an interior edge to the work list unless it is already there.
    void queueEdge(const Edge &edge);
    void unqueueEdge(const Edge &edge);
    void linkTriangle(Triangle *t);
    void unlinkTriangle(Triangle *t);

    QList<Triangle> triangles;
    QHash<Edge, IntEdgeAdjacency> edges;
    QList<Edge> pending;
};

// Throws TracerError "Broken triangulation" when an edge has a number of
// triangle sides other than 1 or 2. The work list then holds every interior
// edge, sorted by edgeLessThan.
IntTriangleMesh buildIntTriangleMesh(const QList<Triangle> &triangles);
// Flips interior edges until every examined edge passes the in-circle test.
// Only strictly convex quadrilaterals are flipped, so the flipped triangles
// never cover anything outside the two they replace.
void delaunayFlipInt(IntTriangleMesh &mesh);
QList<Triangle> intMeshTriangles(const IntTriangleMesh &mesh);

// True keeps the edge (a, b): d is not strictly inside the circle through a,
// b and c, or a, b, c are collinear. Decided exactly, without the 32-bit and
// single-precision limits of a matrix determinant.
bool inCircle(const QPoint &a, const QPoint &b, const QPoint &c, const QPoint &d);
