#pragma once

// A point of the convex decomposition library: single precision, x first.
struct DecompPoint
{
    float x = 0.0f;
    float y = 0.0f;
};
