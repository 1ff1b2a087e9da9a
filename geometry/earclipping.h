#pragma once

class DecompPolygon;
class DecompTriangle;

// Ear-clipping triangulation of the convex decomposition, in single precision.
// Polygons come in clockwise (y-up) order; triangles come out counter-clockwise.

// Two vertices closer than this in both coordinates are one point: a pinch
// point when they are apart in the ring, a duplicate when they are neighbours.
constexpr float pinchTolerance = 0.001f;

// Triangulates the clockwise polygon of n vertices into results, which holds at
// least n - 2 triangles. Consecutive vertices closer than pinchTolerance count
// once, and the polygon is split at pinch points first. Returns the number of
// triangles written, 0 when fewer than three distinct vertices remain, or -1
// when the clipping runs out of ears before it is complete or its last
// triangle turns counter-clockwise (counter-clockwise or self-intersecting
// input); nothing is written then. Three vertices alone always give one
// triangle, whatever their winding.
int triangulatePolygon(const float *x, const float *y, int n, DecompTriangle *results);

// triangulatePolygon with exact orientation tests on the float coordinates in
// place of the single-precision turn and containment tests; the ears are
// chosen by the same quality. Every triangle is stored counter-clockwise or
// flat, so on a simple polygon the triangles tile it exactly.
int triangulatePolygonExactly(const float *x, const float *y, int n, DecompTriangle *results);

// triangulatePolygon, and triangulatePolygonExactly in its place when that
// runs out of ears or leaves a clockwise triangle. Single precision can let an
// ear through that holds a vertex a fraction of a pixel from its diagonal;
// clipping on can then find no ear at all, or the triangles overlap. The
// triangles of any clipping add up to the polygon with their signs, so they
// overlap exactly when one of them is clockwise.
int triangulateSimplePolygon(const float *x, const float *y, int n, DecompTriangle *results);

// Vertex i turns clockwise (or runs straight) and no other vertex lies inside
// or on the triangle it forms with its neighbours.
bool isEar(int i, const float *x, const float *y, int n);

// Splits the polygon at the first pair of non-neighbouring vertices closer than
// pinchTolerance; each half keeps one copy of the point. Leaves outA and outB
// unchanged and returns false when there is no such pair.
bool splitAtPinchPoint(const DecompPolygon &in, DecompPolygon &outA, DecompPolygon &outB);
