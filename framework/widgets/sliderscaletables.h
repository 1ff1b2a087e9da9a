#pragma once

#include <QList>

#include <algorithm>
#include <type_traits>

// The tables behind the integer and the double slider scales. Integer tables
// compute in 64 bits and truncate toward zero like int division, so ranges
// near the int limits neither overflow nor change the result.
namespace SliderScaleTables {

constexpr int builtInPositions = 10000;

template<typename T> using Wide = std::conditional_t<std::is_integral<T>::value, qint64, double>;

template<typename T> T rise(T from, Wide<T> span, Wide<T> step, Wide<T> steps)
{
    return T(Wide<T>(from) + span * step / steps);
}

template<typename T> void resize(QList<T> &table, int positions)
{
    while (table.size() > positions)
        table.removeLast();
    while (table.size() < positions)
        table.append(T(0));
}

// Entries first .. first + count - 1 rise linearly from 'from' to 'to'.
template<typename T> void fillLinear(QList<T> &table, int first, int count, T from, T to)
{
    const Wide<T> span = Wide<T>(to) - Wide<T>(from);
    for (int i = 0; i < count; ++i)
        table[first + i] = rise<T>(from, span, i, count - 1);
}

template<typename T>
void fillThreeSegments(QList<T> &table, T minimum, T maximum, T step1, T step2, int percent1,
                       int percent2, int factor)
{
    const int n = table.size();
    const int l = percent1 * n / 100;
    if (percent1 * n >= 100) {
        const Wide<T> k1 = Wide<T>(step1) * factor * percent1 / 100;
        for (int i = 0; i < l; ++i)
            table[i] = rise<T>(minimum, k1, i, l);
    }
    const T r = table[std::max(l - 1, 0)];
    const int m = percent2 * n / 100;
    if (percent2 * n >= 100) {
        const Wide<T> k2 = Wide<T>(step2) * factor * percent2 / 100;
        for (int j = 0; j < m; ++j)
            table[l + j] = rise<T>(T(Wide<T>(r) + step2), k2, j, m);
    }
    const T u = table[std::max(l + m - 1, 0)];
    const int c = n - l - m;
    const Wide<T> d = (Wide<T>(maximum) - u) / c;
    const Wide<T> v = (Wide<T>(maximum) - u) - d;
    for (int k = 0; k < c; ++k)
        table[l + m + k] = rise<T>(T(Wide<T>(u) + d), v, k, c - 1);
}

// The last position when v reaches the last entry, else the first position
// whose entry is at least v.
template<typename T> int positionOf(const QList<T> &table, T v)
{
    if (v >= table.last())
        return table.size() - 1;
    const auto reaching
        = std::find_if(table.cbegin(), table.cend(), [v](T entry) { return entry >= v; });
    return int(reaching - table.cbegin());
}

// Not-a-number (only a double can be one) gives the minimum.
template<typename T> T clamp(T v, T minimum, T maximum)
{
    if (v != v)
        return minimum;
    return std::max(minimum, std::min(v, maximum));
}

} // namespace SliderScaleTables
