#pragma once

template<typename Point> class BasicTriangle;

// The triangles on the two sides of a mesh edge; a boundary edge has only
// first. The pointers point into the owning mesh's triangle list.
template<typename Point> struct BasicEdgeAdjacency
{
    using TriangleType = BasicTriangle<Point>;

    void add(TriangleType *t)
    {
        if (first)
            second = t;
        else
            first = t;
    }
    void remove(TriangleType *t)
    {
        if (first == t)
            first = nullptr;
        else
            second = nullptr;
    }

    TriangleType *first = nullptr;
    TriangleType *second = nullptr;
};
