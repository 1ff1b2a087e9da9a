#pragma once

// A triangle of the convex decomposition in single precision. The six-value
// constructor always stores the corners counter-clockwise (y-up); a
// degenerate triangle is stored as corners 1, 3, 2.
class DecompTriangle
{
public:
    // Leaves the corners unset; fill with set().
    DecompTriangle() = default;
    DecompTriangle(float x1, float y1, float x2, float y2, float x3, float y3)
    {
        x[0] = x1;
        y[0] = y1;
        if (keepsOrder(x1, y1, x2, y2, x3, y3)) {
            x[1] = x2;
            y[1] = y2;
            x[2] = x3;
            y[2] = y3;
        } else {
            x[1] = x3;
            y[1] = y3;
            x[2] = x2;
            y[2] = y2;
        }
    }

    // Whether the six-value constructor keeps the corners in the order given.
    static bool keepsOrder(float x1, float y1, float x2, float y2, float x3, float y3)
    {
        return (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1) > 0;
    }

    void set(const DecompTriangle &other);
    // Barycentric test in single precision; points on the edges are inside,
    // and nothing is inside a triangle of zero determinant.
    bool isInside(float px, float py) const;

    float x[3];
    float y[3];
};
