#pragma once

class Triangle;

// The triangles on the two sides of an integer mesh edge; a boundary edge has
// only first. The pointers point into the owning mesh's triangle list.
struct IntEdgeAdjacency
{
    void add(Triangle *t)
    {
        if (first)
            second = t;
        else
            first = t;
    }
    void remove(Triangle *t)
    {
        if (first == t)
            first = nullptr;
        else
            second = nullptr;
    }

    Triangle *first = nullptr;
    Triangle *second = nullptr;
};
