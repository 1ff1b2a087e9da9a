#pragma once

#include "basicedge.h"

#include <QHashFunctions>

// The double edge, the key of the triangle mesh. Equality is QPointF's fuzzy
// equality, while the hash rounds to integers, so edges that straddle a
// rounding boundary within the tolerance hash apart.
using EdgeF = BasicEdge<QPointF>;

uint qHash(const EdgeF &edge, uint seed = 0);
// Exact order of the first points; only fuzzy-equal first points let the
// second points decide. Not a strict weak order for points closer than the
// fuzzy tolerance.
inline bool edgeFLessThan(const EdgeF &l, const EdgeF &r)
{
    return l.isBefore(r);
}
