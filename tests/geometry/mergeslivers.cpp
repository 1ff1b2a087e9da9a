#include "mergeslivers.h"

#include "convexmerging.h"

#include <cmath>

namespace {

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// A piece loses at most maxPieceVertices - 3 vertices in a row, each turning
// less than the tolerance, so the points of a run turn less than their sum
// against the edge that replaces them (the sine of a sum of small angles is
// below the sum of their sines).
constexpr double runTolerance = double(parallelEdgeTolerance) * (maxPieceVertices - 3);

// The sliver of the piece's edge from p to q that a removed point v leaves,
// or 0 when v is no point the merging could have taken out of that edge.
double sliver(const QPointF &p, const QPointF &q, const QPointF &v)
{
    const QPointF in = v - p, out = q - v;
    const double turn = cross(in, out);
    if (turn <= 0 || dot(in, out) <= 0)
        return 0;
    if (turn >= runTolerance * std::hypot(in.x(), in.y()) * std::hypot(out.x(), out.y()))
        return 0;
    return turn / 2;
}

} // namespace

double mergeSliverArea(const QList<GPolygonF> &pieces, const QPolygonF &outline)
{
    double area = 0;
    for (const GPolygonF &piece : pieces) {
        for (int i = 0, n = piece.size(); i < n; ++i) {
            const QPointF &p = piece.at(i), &q = piece.at((i + 1) % n);
            for (const QPointF &point : outline)
                area += sliver(p, q, QPointF(float(point.x()), float(point.y())));
        }
    }
    return area;
}
