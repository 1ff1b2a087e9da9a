/*
 * Decides on which side of a line or circle a point lies. Each predicate evaluates its determinant
 * in plain doubles and returns at once when the magnitude exceeds an error bound. Otherwise
 * toFixedPoint() brings the coordinates to one shared power-of-two scale and the determinant is
 * taken again in 128-bit integers. When that fails too the answer is 0, which a caller cannot tell
 * from an exactly degenerate case.
 */
#include "exactpredicates.h"

#include <cmath>
#include <limits>

namespace {

using Int128 = __int128;

// Fixed-point coordinates stay below 2^28 in magnitude, so the in-circle
// determinant of differences (below 2^29) stays below 2^120.
constexpr double fixedPointLimit = 268435456.0;
// The cap matters only when all values lie below 2^-12 in magnitude, since a larger one reaches
// the 2^28 limit first.
constexpr int maxFractionBits = 40;

// Finds the smallest scale at which all values are whole: 0.5 and 3.25 fail at 1 and 2 and become
// 2 and 13 at 4. Sharing one scale multiplies a determinant by a positive factor, so its sign is
// kept. When the result is false, fixed is left unwritten.
template<int N> bool toFixedPoint(const double (&values)[N], qint64 (&fixed)[N])
{
    for (int bits = 0; bits <= maxFractionBits; ++bits) {
        const double scale = std::ldexp(1.0, bits);
        bool integral = true;
        for (double value : values) {
            const double scaled = value * scale;
            // Negated so that NaN fails too, as an ordered comparison with it is false.
            if (!(std::fabs(scaled) < fixedPointLimit))
                return false;
            if (scaled != std::floor(scaled))
                integral = false;
        }
        if (integral) {
            for (int i = 0; i < N; ++i)
                fixed[i] = qint64(values[i] * scale);
            return true;
        }
    }
    return false;
}

template<typename T> int sign(T value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

constexpr double epsilon = std::numeric_limits<double>::epsilon() * 0.5;
// Error bounds of the plain double evaluations, after Shewchuk.
constexpr double orientationBound = (3.0 + 16.0 * epsilon) * epsilon;
constexpr double inCircleBound = (10.0 + 96.0 * epsilon) * epsilon;

} // namespace

// The plain double evaluation is tried first: where its error bound holds,
// its sign is the exact one, and the fixed-point form is left for the
// nearly degenerate cases.
int orientationSign(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const double left = (b.x() - a.x()) * (c.y() - a.y());
    const double right = (b.y() - a.y()) * (c.x() - a.x());
    const double det = left - right;
    if (std::fabs(det) > orientationBound * (std::fabs(left) + std::fabs(right)))
        return sign(det);

    const double values[6] = {a.x(), a.y(), b.x(), b.y(), c.x(), c.y()};
    qint64 v[6];
    if (toFixedPoint(values, v)) {
        const Int128 fixedDet
            = Int128(v[2] - v[0]) * (v[5] - v[1]) - Int128(v[3] - v[1]) * (v[4] - v[0]);
        return sign(fixedDet);
    }
    return 0;
}

int inCircleSign(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    const int turn = orientationSign(a, b, c);
    if (turn == 0)
        return 0;

    const double adx = a.x() - d.x(), ady = a.y() - d.y();
    const double bdx = b.x() - d.x(), bdy = b.y() - d.y();
    const double cdx = c.x() - d.x(), cdy = c.y() - d.y();
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdx * cdy - cdx * bdy) + blift * (cdx * ady - adx * cdy)
        + clift * (adx * bdy - bdx * ady);
    const double permanent = alift * (std::fabs(bdx * cdy) + std::fabs(cdx * bdy))
        + blift * (std::fabs(cdx * ady) + std::fabs(adx * cdy))
        + clift * (std::fabs(adx * bdy) + std::fabs(bdx * ady));
    // For a counter-clockwise a, b, c the determinant is positive when d is inside, and turn
    // corrects the other winding. With (0,0), (4,0), (0,4) and d at (1,1) it is 96; swapping b and
    // c gives -96 and a turn of -1, so +1 either way.
    if (std::fabs(det) > inCircleBound * permanent)
        return sign(det) * turn;

    const double values[8] = {a.x(), a.y(), b.x(), b.y(), c.x(), c.y(), d.x(), d.y()};
    qint64 v[8];
    if (toFixedPoint(values, v)) {
        const Int128 fadx = v[0] - v[6], fady = v[1] - v[7];
        const Int128 fbdx = v[2] - v[6], fbdy = v[3] - v[7];
        const Int128 fcdx = v[4] - v[6], fcdy = v[5] - v[7];
        const Int128 falift = fadx * fadx + fady * fady;
        const Int128 fblift = fbdx * fbdx + fbdy * fbdy;
        const Int128 fclift = fcdx * fcdx + fcdy * fcdy;
        const Int128 fixedDet = falift * (fbdx * fcdy - fcdx * fbdy)
            + fblift * (fcdx * fady - fadx * fcdy) + fclift * (fadx * fbdy - fbdx * fady);
        return sign(fixedDet) * turn;
    }
    return 0;
}
