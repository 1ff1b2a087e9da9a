#pragma once

#include "basicedge.h"
#include "basicedgeadjacency.h"
#include "basictriangle.h"

#include <QHash>
#include <QList>

// A triangulation with edge adjacency, refined towards Delaunay by edge flips,
// for either point type; TriangleMesh and IntTriangleMesh name the two kinds.
// The adjacency points into the mesh's own triangle list, whose positions
// never change, so a mesh can be moved but never copied.
template<typename Point> struct BasicTriangleMesh
{
    using TriangleType = BasicTriangle<Point>;
    using EdgeType = BasicEdge<Point>;
    using AdjacencyType = BasicEdgeAdjacency<Point>;

    BasicTriangleMesh() = default;
    BasicTriangleMesh(const BasicTriangleMesh &) = delete;
    BasicTriangleMesh &operator=(const BasicTriangleMesh &) = delete;
    BasicTriangleMesh(BasicTriangleMesh &&) = default;
    BasicTriangleMesh &operator=(BasicTriangleMesh &&) = default;

    // Throws TracerError "Broken triangulation" when an edge has a number of
    // triangle sides other than 1 or 2. The work list then holds every
    // interior edge, sorted by BasicEdge::isExactlyBefore.
    static BasicTriangleMesh build(const QList<TriangleType> &triangles);
    // Flips interior edges until every examined edge passes the in-circle
    // test. Only strictly convex quadrilaterals are flipped, so the flipped
    // triangles never cover anything outside the two they replace.
    void flipToDelaunay();

    // True keeps the edge (a, b): d is not strictly inside the circle through
    // a, b and c, or a, b, c are collinear. Decided exactly on the real
    // coordinates, without the 32-bit and single-precision limits of a matrix
    // determinant.
    static bool keepsEdge(const Point &a, const Point &b, const Point &c, const Point &d);

    // Looks the edge up with insertion: an absent edge gains an empty record.
    bool isInteriorEdge(const EdgeType &edge);
    // Appends an interior edge to the work list unless it is already there.
    void queueEdge(const EdgeType &edge);
    void unqueueEdge(const EdgeType &edge);
    void linkTriangle(TriangleType *t);
    void unlinkTriangle(TriangleType *t);

    QList<TriangleType> triangles;
    QHash<EdgeType, AdjacencyType> edges;
    QList<EdgeType> pending;
};

extern template struct BasicTriangleMesh<QPoint>;
extern template struct BasicTriangleMesh<QPointF>;
