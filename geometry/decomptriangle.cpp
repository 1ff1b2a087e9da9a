/*
 * Copies triangles and tests points against them, first by bounding box, then by barycentric
 * weights.
 */
#include "decomptriangle.h"

void DecompTriangle::set(const DecompTriangle &other)
{
    for (int i = 0; i < 3; ++i) {
        x[i] = other.x[i];
        y[i] = other.y[i];
    }
}

bool DecompTriangle::isInside(float px, float py) const
{
    if ((px < x[0] && px < x[1] && px < x[2]) || (px > x[0] && px > x[1] && px > x[2])
        || (py < y[0] && py < y[1] && py < y[2]) || (py > y[0] && py > y[1] && py > y[2]))
        return false;

    const float ax = x[2] - x[0], ay = y[2] - y[0];
    const float bx = x[1] - x[0], by = y[1] - y[0];
    const float cx = px - x[0], cy = py - y[0];
    const float aa = ax * ax + ay * ay;
    const float ab = ax * bx + ay * by;
    const float ac = ax * cx + ay * cy;
    const float bb = bx * bx + by * by;
    const float bc = bx * cx + by * cy;
    const float inv = 1.0f / (aa * bb - ab * ab);
    // u weighs corner 2 and v corner 1: midway between corners 0 and 2, u = 0.5 and v = 0.
    const float u = (bb * ac - ab * bc) * inv;
    const float v = (aa * bc - ab * ac) * inv;
    if (u < 0)
        return false;
    if (v < 0)
        return false;
    // A NaN from a zero determinant passes both sign tests but fails this comparison, giving
    // false.
    return u + v <= 1;
}
