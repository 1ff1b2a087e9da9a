#pragma once

#include "basictrianglemesh.h"
#include "edge.h"
#include "intedgeadjacency.h"
#include "triangle.h"

// The triangulation of integer corners, where every equality is exact.
using IntTriangleMesh = BasicTriangleMesh<QPoint>;

// See BasicTriangleMesh::build: throws TracerError "Broken triangulation".
inline IntTriangleMesh buildIntTriangleMesh(const QList<Triangle> &triangles)
{
    return IntTriangleMesh::build(triangles);
}
inline void delaunayFlipInt(IntTriangleMesh &mesh)
{
    mesh.flipToDelaunay();
}
inline QList<Triangle> intMeshTriangles(const IntTriangleMesh &mesh)
{
    return mesh.triangles;
}
// See BasicTriangleMesh::keepsEdge.
inline bool inCircle(const QPoint &a, const QPoint &b, const QPoint &c, const QPoint &d)
{
    return IntTriangleMesh::keepsEdge(a, b, c, d);
}
