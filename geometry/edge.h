#pragma once

#include "basicedge.h"

#include <QHashFunctions>

// The integer edge: an undirected edge between two QPoints, compared exactly.
using Edge = BasicEdge<QPoint>;

// The point first + 257 * second in wrapping int arithmetic, hashed.
uint qHash(const Edge &edge, uint seed = 0);
// Order of the first points, then of the second points; a strict weak order.
inline bool edgeLessThan(const Edge &l, const Edge &r)
{
    return l.isBefore(r);
}
