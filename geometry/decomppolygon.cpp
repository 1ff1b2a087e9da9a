/*
 * Grows and thins polygon rings held as two parallel coordinate arrays, and manages the memory of
 * the class that owns such arrays. The work is done by free functions on raw arrays, so a caller
 * can use them on its own buffers, while the methods pass in their arrays and wrap the result.
 * Growing inserts one triangle corner into a copy, and thinning works in place and returns the
 * smaller count.
 */
#include "decomppolygon.h"

#include "decomptriangle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

DecompPolygon::DecompPolygon(const float *xs, const float *ys, int n)
    : x(new float[n]), y(new float[n]), count(n)
{
    std::copy(xs, xs + n, x);
    std::copy(ys, ys + n, y);
}

DecompPolygon::DecompPolygon(const DecompTriangle &t) : DecompPolygon(t.x, t.y, 3) { }

DecompPolygon::~DecompPolygon()
{
    // A default-constructed polygon holds null arrays, for which delete[] does nothing.
    delete[] x;
    delete[] y;
}

void DecompPolygon::set(const DecompPolygon &other)
{
    set(other.x, other.y, other.count);
}

void DecompPolygon::set(const float *xs, const float *ys, int n)
{
    if (count != n) {
        // Both allocations come before the deletes, so a failing one throws with the old arrays
        // intact. Since the old arrays go before the copy below, xs and ys must not point into
        // them when n differs from count.
        auto newX = std::make_unique<float[]>(n);
        auto newY = std::make_unique<float[]>(n);
        delete[] x;
        delete[] y;
        x = newX.release();
        y = newY.release();
        count = n;
    }
    std::copy(xs, xs + n, x);
    std::copy(ys, ys + n, y);
    areaIsSet = false;
}

int addTriangleToRing(const float *x, const float *y, int count, const DecompTriangle &t,
                      float *outX, float *outY)
{
    if (count <= 0)
        return 0;
    const RingInsertion insertion = findRingInsertion(
        count, [&](int i, int c) { return x[i] == t.x[c] && y[i] == t.y[c]; });
    if (!insertion.isValid())
        return 0;

    // Ring (0,0), (4,0), (4,4) and triangle (0,0), (4,4), (0,4) share ring vertices 0 and 2, the
    // two ends of the array, so after is 2 and (0,4) goes last. The output must not overlap the
    // input, because the tail moves up one place.
    const int after = insertion.after;
    std::copy(x, x + after + 1, outX);
    std::copy(y, y + after + 1, outY);
    outX[after + 1] = t.x[insertion.corner];
    outY[after + 1] = t.y[insertion.corner];
    std::copy(x + after + 1, x + count, outX + after + 2);
    std::copy(y + after + 1, y + count, outY + after + 2);
    return count + 1;
}

bool isConvexRing(const float *x, const float *y, int count)
{
    bool previousPositive = false;
    for (int i = 0; i < count; ++i) {
        const int lower = i == 0 ? count - 1 : i - 1;
        const int upper = i == count - 1 ? 0 : i + 1;
        const bool positive
            = turnsLeftOrStraight(x[lower], y[lower], x[i], y[i], x[upper], y[upper]);
        // Comparing neighbours is enough to hold all turns to one sign, so a strictly clockwise
        // ring passes too. The test doesn't see a ring that winds round twice, which isSimple()
        // has to catch.
        if (i > 0 && positive != previousPositive)
            return false;
        previousPositive = positive;
    }
    return true;
}

DecompPolygon *DecompPolygon::addTriangle(const DecompTriangle &t) const
{
    std::vector<float> grownX(size_t(count) + 1), grownY(size_t(count) + 1);
    const int grown = addTriangleToRing(x, y, count, t, grownX.data(), grownY.data());
    if (grown == 0)
        return nullptr;
    return new DecompPolygon(grownX.data(), grownY.data(), grown);
}

bool DecompPolygon::isConvex() const
{
    return isConvexRing(x, y, count);
}

void DecompPolygon::mergeParallelEdges(float tolerance)
{
    // Only count shrinks; the arrays keep their allocated length.
    count = mergeParallelEdgesOfRing(x, y, count, tolerance);
}

int mergeParallelEdgesOfRing(float *x, float *y, int count, float tolerance)
{
    if (count <= 3)
        return count;

    const auto previous = [count](int i) { return i == 0 ? count - 1 : i - 1; };
    const auto length = [x, y](int from, int to) {
        const float dx = x[to] - x[from], dy = y[to] - y[from];
        return std::sqrt(dx * dx + dy * dy);
    };
    // A piece's ring fits the stack; only a long ring (a hull) allocates.
    constexpr int stackRing = 16;
    char stackRemoved[stackRing] = {};
    std::vector<char> heapRemoved(count > stackRing ? size_t(count) : 0, 0);
    char *removed = count > stackRing ? heapRemoved.data() : stackRemoved;
    int remaining = count;
    for (int i = 0; i < count; ++i) {
        const int upper = i == count - 1 ? 0 : i + 1;
        // Of a run of copies of one point only the last stays, and it turns
        // from the point before the run: dropping every copy would cut off
        // the corner they stand for.
        int lower = previous(i);
        float length0 = length(lower, i);
        for (int steps = 1; steps < count - 1 && length0 == 0; ++steps) {
            lower = previous(lower);
            length0 = length(lower, i);
        }
        const float length1 = length(i, upper);
        // Stays true when an edge has no length, which drops a copy followed by its twin. In A, B,
        // B, C the first B goes, and the second is judged by the turn from A to C.
        bool straight = true;
        if (length0 > 0 && length1 > 0) {
            const float dx0 = (x[i] - x[lower]) / length0, dy0 = (y[i] - y[lower]) / length0;
            const float dx1 = (x[upper] - x[i]) / length1, dy1 = (y[upper] - y[i]) / length1;
            const float cross = dx0 * dy1 - dy0 * dx1;
            const float dot = dx0 * dx1 + dy0 * dy1;
            // The cross product is the sine of the turn, so with a tolerance of 0.035 a turn of 1
            // degree (0.017) goes and one of 3 degrees (0.052) stays. A spike that doubles back
            // also has a sine near 0, but its dot product is negative and keeps it.
            straight = std::fabs(cross) < tolerance && dot > 0;
        }
        if (straight && remaining > 3) {
            removed[i] = 1;
            --remaining;
        }
    }
    if (remaining == count)
        return count;

    // Vertices move only now, as the loop above measures turns on the full ring. k never passes i,
    // so nothing is overwritten before it is read.
    int k = 0;
    for (int i = 0; i < count; ++i) {
        if (removed[i])
            continue;
        x[k] = x[i];
        y[k] = y[i];
        ++k;
    }
    return remaining;
}
