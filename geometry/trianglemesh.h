#pragma once

#include "basictrianglemesh.h"
#include "edgeadjacency.h"
#include "edgef.h"
#include "trianglef.h"

// The triangulation of double corners that the convex decomposition refines.
using TriangleMesh = BasicTriangleMesh<QPointF>;

// See BasicTriangleMesh::build: throws TracerError "Broken triangulation".
inline TriangleMesh buildTriangleMesh(const QList<TriangleF> &triangles)
{
    return TriangleMesh::build(triangles);
}
inline void delaunayFlip(TriangleMesh &mesh)
{
    mesh.flipToDelaunay();
}
inline QList<TriangleF> meshTriangles(const TriangleMesh &mesh)
{
    return mesh.triangles;
}
// See BasicTriangleMesh::keepsEdge.
inline bool inCircleF(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    return TriangleMesh::keepsEdge(a, b, c, d);
}
