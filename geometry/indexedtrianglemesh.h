#pragma once

#include "trianglef.h"

#include <QList>
#include <QPointF>

#include <vector>

class DecompTriangle;

// The Delaunay refinement of TriangleMesh on corner indices instead of a hash
// of fuzzily compared edges. It makes the same flips in the same order, and
// so the same triangles, whenever indexing changes nothing: every corner is
// finite and corners that compare equal (fuzzily) are identical. isExact()
// tells whether that holds; when it does not, nothing is built.
class IndexedTriangleMesh
{
public:
    // Throws TracerError "Broken triangulation", as TriangleMesh does, when
    // exact and an edge has a number of triangle sides other than 1 or 2.
    explicit IndexedTriangleMesh(const QList<TriangleF> &triangles);
    // The same mesh from the n single-precision triangles, corners in stored
    // order, as TriangleF corners widened from them would give it.
    IndexedTriangleMesh(const DecompTriangle *triangles, int n);

    bool isExact() const { return m_exact; }
    // See BasicTriangleMesh::flipToDelaunay.
    void flipToDelaunay();
    // The triangles in their original order, flipped ones in place.
    QList<TriangleF> triangles() const;
    // triangles() narrowed to single precision, each made counter-clockwise
    // by DecompTriangle's six-value constructor, and the index of the point
    // of each of their corners, three a triangle, in cornerPoints. Built from
    // single-precision triangles and exact, corners share an index exactly
    // when they are equal.
    std::vector<DecompTriangle> decompTriangles(std::vector<int> &cornerPoints) const;
    int pointCount() const { return int(m_points.size()); }

private:
    // The triangles on the two sides of an edge, as BasicEdgeAdjacency keeps
    // them, and whether the edge waits in the work list. Records of one first
    // point form a list through next; an erased record stays in it.
    struct EdgeRecord
    {
        void add(int t)
        {
            if (first >= 0)
                second = t;
            else
                first = t;
        }
        void remove(int t)
        {
            if (first == t)
                first = -1;
            else
                second = -1;
        }

        int low = 0;
        int high = 0;
        int next = -1;
        int first = -1;
        int second = -1;
        int sides = 0;
        bool queued = false;
        bool erased = false;
    };
    struct Corners
    {
        int point[3];
    };

    // Three corners a triangle.
    void index(const std::vector<QPointF> &corners);
    bool indexPoints(const std::vector<QPointF> &corners);
    void build();
    // The index of the edge's record, made (or revived empty) when absent.
    // Indices follow the points' order (x, then y), so the smaller index of
    // an edge is the first point of the same BasicEdge.
    int edgeIndex(int p, int q);
    int thirdPoint(const Corners &t, int a, int b) const;
    void queueEdge(int e);

    bool m_exact = false;
    std::vector<QPointF> m_points;
    std::vector<Corners> m_triangles;
    std::vector<EdgeRecord> m_edges;
    // The first edge record of each point, -1 for none.
    std::vector<int> m_firstEdge;
    // Indices into m_edges, taken from the front.
    std::vector<int> m_pending;
    size_t m_nextPending = 0;
};
