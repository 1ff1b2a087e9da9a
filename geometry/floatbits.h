#pragma once

#include <cstring>

// The bits of a float or a double, as they lie in memory: what tells two
// coordinates apart exactly, and a key to hash or sort them by.
template <typename Bits, typename Number>
Bits bitsOf(Number value)
{
    static_assert(sizeof(Bits) == sizeof(Number), "as many bits as the number has");
    Bits bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Bits that order as the numbers compare, both zeros being one value; for
// numbers that are not NaN.
template <typename Bits, typename Number>
Bits orderedBits(Number value)
{
    const Bits sign = Bits(1) << (8 * sizeof(Bits) - 1);
    const Bits bits = bitsOf<Bits>(value == 0 ? Number(0) : value);
    return (bits & sign) ? Bits(~bits) : Bits(bits | sign);
}
