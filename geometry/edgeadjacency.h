#pragma once

class TriangleF;

// The triangles on the two sides of a mesh edge; a boundary edge has only
// first. The pointers point into the owning mesh's triangle list.
struct EdgeAdjacency
{
    void add(TriangleF *t)
    {
        if (first)
            second = t;
        else
            first = t;
    }
    void remove(TriangleF *t)
    {
        if (first == t)
            first = nullptr;
        else
            second = nullptr;
    }

    TriangleF *first = nullptr;
    TriangleF *second = nullptr;
};
