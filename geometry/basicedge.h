#pragma once

#include "pointtraits.h"

// An undirected edge between two points of the point type, the key of a
// triangle mesh. Both directions of an edge give the same value: the first
// point is never after the second (x first, then y, exact comparisons).
// Equality is the point type's, which is fuzzy for QPointF. Edge and EdgeF
// name the two kinds.
template<typename Point> class BasicEdge
{
public:
    using Line = typename PointTraits<Point>::Line;

    BasicEdge() = default;
    BasicEdge(const Point &p, const Point &q) { normalize(p, q); }
    explicit BasicEdge(const Line &directed) { set(directed); }

    const Point &first() const { return m_first; }
    const Point &second() const { return m_second; }

    void set(const Line &directed) { normalize(directed.p1(), directed.p2()); }
    // Stores the earlier point first; equal or NaN points keep their order.
    void normalize(const Point &p, const Point &q);

    // Exact order of the first points; only first points that compare equal
    // (fuzzily for QPointF) let the second points decide.
    bool isBefore(const BasicEdge &other) const;
    // Exact order of first, then second points: a strict weak order for
    // finite points, so it can sort; isBefore cannot for nearly equal points.
    bool isExactlyBefore(const BasicEdge &other) const;

    bool operator==(const BasicEdge &other) const
    {
        return m_first == other.m_first && m_second == other.m_second;
    }
    bool operator!=(const BasicEdge &other) const { return !(*this == other); }

private:
    Point m_first;
    Point m_second;
};

extern template class BasicEdge<QPoint>;
extern template class BasicEdge<QPointF>;
