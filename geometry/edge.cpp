#include "edge.h"

#include <cstdint>

namespace {

bool isBefore(const QPoint &p, const QPoint &q)
{
    return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y());
}

int wrappingMultiplyAdd(int a, int b, int factor)
{
    return int(std::uint32_t(a) + std::uint32_t(b) * std::uint32_t(factor));
}

} // namespace

void Edge::normalize(const QPoint &p, const QPoint &q)
{
    const bool swap = isBefore(q, p);
    m_first = swap ? q : p;
    m_second = swap ? p : q;
}

uint qHash(const Edge &edge, uint seed)
{
    return qHash(qMakePair(wrappingMultiplyAdd(edge.first().x(), edge.second().x(), 257),
                           wrappingMultiplyAdd(edge.first().y(), edge.second().y(), 257)),
                 seed);
}

bool edgeLessThan(const Edge &l, const Edge &r)
{
    if (isBefore(l.first(), r.first()))
        return true;
    if (l.first() != r.first())
        return false;
    return isBefore(l.second(), r.second());
}
