#pragma once

#include "decomppoint.h"
#include "decomppolygon.h"

// Free helpers of the convex decomposition library, in single precision.

// Reverses both arrays in place: the first vertex becomes the last.
void reverseArrays(float *x, float *y, int n);

// Whether the segments a1–a2 and b1–b2 cross strictly inside both. Segments
// sharing an end point, touching at an end or (nearly) parallel do not count.
// out is written only when they cross.
bool segmentIntersection(const DecompPoint &a1, const DecompPoint &a2, const DecompPoint &b1,
                         const DecompPoint &b2, DecompPoint &out);
bool segmentsIntersect(const DecompPoint &a1, const DecompPoint &a2, const DecompPoint &b1,
                       const DecompPoint &b2);

// The convex hull by gift wrapping, clockwise (y-up), starting after the
// lowest vertex and ending with it, nearly straight vertices merged away.
// Vertices coinciding with the current one are passed over; an empty polygon
// when the walk cannot close.
DecompPolygon wrapConvexHull(const float *x, const float *y, int n);
DecompPolygon wrapConvexHull(const DecompPoint *points, int n);

// Compares two directions given by sine and cosine: whether A's angle in
// (−π, π] is the smaller one (equal angles count in the lower half-plane).
bool isFurtherRight(float sinA, float cosA, float sinB, float cosB);
// value modulo m, in 0 … m − 1 also for negative values; m must be positive.
int wrapIndex(int value, int m);
