/*
 * Stores an undirected edge's endpoints in one fixed order and compares edges by them, first point
 * before second.
 */
#include "basicedge.h"

namespace {

template<typename Point> bool pointBefore(const Point &p, const Point &q)
{
    return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y());
}

} // namespace

template<typename Point> void BasicEdge<Point>::normalize(const Point &p, const Point &q)
{
    const bool swap = pointBefore(q, p);
    m_first = swap ? q : p;
    m_second = swap ? p : q;
}

template<typename Point> bool BasicEdge<Point>::isBefore(const BasicEdge &other) const
{
    if (pointBefore(m_first, other.m_first))
        return true;
    // Fuzzy for QPointF, so nearly equal first points fall through to the second.
    if (m_first != other.m_first)
        return false;
    return pointBefore(m_second, other.m_second);
}

template<typename Point> bool BasicEdge<Point>::isExactlyBefore(const BasicEdge &other) const
{
    if (pointBefore(m_first, other.m_first))
        return true;
    // Tests the reverse exactly instead of using the fuzzy equality, which would break
    // transitivity.
    if (pointBefore(other.m_first, m_first))
        return false;
    return pointBefore(m_second, other.m_second);
}

template class BasicEdge<QPoint>;
template class BasicEdge<QPointF>;
