#include "edgef.h"

#include <cmath>
#include <cstdint>

namespace {

// Rounds half away from zero and saturates to the int range, as QPoint's
// rounding would for values inside it.
int roundSaturated(double value)
{
    const double shifted = value >= 0.0 ? value + 0.5 : value - 0.5;
    if (std::isnan(shifted))
        return 0;
    if (shifted > 2147483647.0)
        return 2147483647;
    if (shifted <= -2147483648.0)
        return -2147483647 - 1;
    return int(shifted);
}

int wrappingSum(int a, int b)
{
    return int(std::uint32_t(a) + std::uint32_t(b));
}

} // namespace

uint qHash(const EdgeF &edge, uint seed)
{
    const int firstX = roundSaturated(edge.first().x());
    const int firstY = roundSaturated(edge.first().y());
    const double secondX = roundSaturated(edge.second().x());
    const double secondY = roundSaturated(edge.second().y());
    return qHash(qMakePair(wrappingSum(firstX, roundSaturated(secondX * 257.0)),
                           wrappingSum(firstY, roundSaturated(secondY * 257.0))),
                 seed);
}
