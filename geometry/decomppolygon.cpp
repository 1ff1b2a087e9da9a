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
    delete[] x;
    delete[] y;
}

void DecompPolygon::set(const DecompPolygon &other)
{
    if (count != other.count) {
        auto newX = std::make_unique<float[]>(other.count);
        auto newY = std::make_unique<float[]>(other.count);
        delete[] x;
        delete[] y;
        x = newX.release();
        y = newY.release();
        count = other.count;
    }
    std::copy(other.x, other.x + other.count, x);
    std::copy(other.y, other.y + other.count, y);
    areaIsSet = false;
}

int addTriangleToRing(const float *x, const float *y, int count, const DecompTriangle &t,
                      float *outX, float *outY)
{
    if (count <= 0)
        return 0;

    int firstShared = -1, firstCorner = -1;
    int secondShared = -1, secondCorner = -1;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (x[i] == t.x[c] && y[i] == t.y[c]) {
                if (firstShared == -1) {
                    firstShared = i;
                    firstCorner = c;
                } else {
                    secondShared = i;
                    secondCorner = c;
                }
                break;
            }
        }
    }

    int insertAfter = firstShared;
    if (firstShared == 0 && secondShared == count - 1)
        insertAfter = count - 1;
    else if (secondShared == -1)
        return 0;

    int tip = 1;
    if (firstCorner == 1 || secondCorner == 1)
        tip = 2;
    if (firstCorner != 0 && secondCorner != 0)
        tip = 0;

    std::copy(x, x + insertAfter + 1, outX);
    std::copy(y, y + insertAfter + 1, outY);
    outX[insertAfter + 1] = t.x[tip];
    outY[insertAfter + 1] = t.y[tip];
    std::copy(x + insertAfter + 1, x + count, outX + insertAfter + 2);
    std::copy(y + insertAfter + 1, y + count, outY + insertAfter + 2);
    return count + 1;
}

bool isConvexRing(const float *x, const float *y, int count)
{
    bool previousPositive = false;
    for (int i = 0; i < count; ++i) {
        const int lower = i == 0 ? count - 1 : i - 1;
        const int upper = i == count - 1 ? 0 : i + 1;
        const float turn
            = (x[i] - x[lower]) * (y[upper] - y[i]) - (y[i] - y[lower]) * (x[upper] - x[i]);
        const bool positive = turn >= 0;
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
    if (count <= 3)
        return;

    const auto previous = [this](int i) { return i == 0 ? count - 1 : i - 1; };
    const auto length = [this](int from, int to) {
        const float dx = x[to] - x[from], dy = y[to] - y[from];
        return std::sqrt(dx * dx + dy * dy);
    };
    std::vector<bool> removed(count, false);
    int remaining = count;
    for (int i = 0; i < count; ++i) {
        const int upper = i == count - 1 ? 0 : i + 1;
        // Of a run of copies of one point only the last stays, and it turns
        // from the point before the run: dropping every copy would cut off
        // the corner they stand for.
        int lower = previous(i);
        for (int steps = 1; steps < count - 1 && length(lower, i) == 0; ++steps)
            lower = previous(lower);
        const float length0 = length(lower, i);
        const float length1 = length(i, upper);
        bool straight = true;
        if (length0 > 0 && length1 > 0) {
            const float dx0 = (x[i] - x[lower]) / length0, dy0 = (y[i] - y[lower]) / length0;
            const float dx1 = (x[upper] - x[i]) / length1, dy1 = (y[upper] - y[i]) / length1;
            const float cross = dx0 * dy1 - dy0 * dx1;
            const float dot = dx0 * dx1 + dy0 * dy1;
            straight = std::fabs(cross) < tolerance && dot > 0;
        }
        if (straight && remaining > 3) {
            removed[i] = true;
            --remaining;
        }
    }
    if (remaining == count)
        return;

    auto *keptX = new float[remaining];
    auto *keptY = new float[remaining];
    int k = 0;
    for (int i = 0; i < count; ++i) {
        if (removed[i])
            continue;
        keptX[k] = x[i];
        keptY[k] = y[i];
        ++k;
    }
    delete[] x;
    delete[] y;
    x = keptX;
    y = keptY;
    count = remaining;
}
