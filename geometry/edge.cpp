/*
 * Folds an edge's two end points into one coordinate pair and hashes that with the seed.
 */
#include "edge.h"

#include <cstdint>

namespace {

int wrappingMultiplyAdd(int a, int b, int factor)
{
    // Unsigned arithmetic wraps, where signed overflow would be undefined.
    return int(std::uint32_t(a) + std::uint32_t(b) * std::uint32_t(factor));
}

} // namespace

uint qHash(const Edge &edge, uint seed)
{
    return qHash(qMakePair(wrappingMultiplyAdd(edge.first().x(), edge.second().x(), 257),
                           wrappingMultiplyAdd(edge.first().y(), edge.second().y(), 257)),
                 seed);
}
