#pragma once

#include <QPointF>

// Sign-exact orientation and in-circle tests on double points. Coordinates
// that fit a common binary fixed-point grid of 28 bits (all pixel and
// sub-pixel sprite coordinates) are decided exactly in 128-bit integers;
// others in double precision, answering 0 when rounding could flip the sign.

// +1 when a, b, c turn counter-clockwise (y-up), -1 clockwise, 0 collinear.
int orientationSign(const QPointF &a, const QPointF &b, const QPointF &c);

// +1 when d lies strictly inside the circle through a, b, c, -1 strictly
// outside, 0 on it or when a, b, c are collinear; for any winding of a, b, c.
int inCircleSign(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d);
