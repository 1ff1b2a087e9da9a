#include "convexdecomposition.h"

#include "convexmerging.h"
#include "decomppolygon.h"
#include "decomptriangle.h"
#include "earclipping.h"
#include "exactpredicates.h"
#include "indexedtrianglemesh.h"
#include "tracererror.h"
#include "trianglemesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Clockwise, as the ear clipping needs it, and narrowed to float.
DecompPolygon toDecompPolygon(const GPolygonF &polygon)
{
    const GPolygonF clockwise = polygon.toClockwise();
    std::vector<float> x, y;
    x.reserve(clockwise.size());
    y.reserve(clockwise.size());
    for (const QPointF &point : clockwise) {
        x.push_back(float(point.x()));
        y.push_back(float(point.y()));
    }
    return DecompPolygon(x.data(), y.data(), int(x.size()));
}

TriangleF toTriangleF(const DecompTriangle &t)
{
    return TriangleF(QPointF(t.x[0], t.y[0]), QPointF(t.x[1], t.y[1]), QPointF(t.x[2], t.y[2]));
}

std::vector<DecompTriangle> toDecompTriangles(const QList<TriangleF> &triangles)
{
    std::vector<DecompTriangle> result;
    result.reserve(triangles.size());
    for (const TriangleF &t : triangles) {
        result.emplace_back(float(t.point(0).x()), float(t.point(0).y()), float(t.point(1).x()),
                            float(t.point(1).y()), float(t.point(2).x()), float(t.point(2).y()));
    }
    return result;
}

GPolygonF toGPolygonF(const ConvexPieces &pieces, int piece)
{
    GPolygonF result;
    const int first = pieces.start[size_t(piece)];
    const int end = pieces.start[size_t(piece) + 1];
    result.reserve(end - first);
    for (int i = first; i < end; ++i)
        result.append(QPointF(pieces.x[size_t(i)], pieces.y[size_t(i)]));
    return result;
}

// A straight-vertex ear has no area and may not become a piece.
bool turnsCounterClockwise(const TriangleF &t)
{
    return orientationSign(t.point(0), t.point(1), t.point(2)) > 0;
}

// The triangles' areas add up to the outline's, up to what dropping points
// closer than the pinch tolerance can change and to rounding. The loops of an
// outline that crosses itself wind both ways, so its area falls short of the
// area of their triangles.
bool coversOutline(const std::vector<DecompTriangle> &triangles, const DecompPolygon &outline)
{
    double twiceArea = 0;
    double magnitude = 0;
    double perimeter = 0;
    for (int i = 0, j = outline.count - 1; i < outline.count; j = i++) {
        const double xi = outline.x[i], yi = outline.y[i];
        const double xj = outline.x[j], yj = outline.y[j];
        twiceArea += xj * yi - xi * yj;
        magnitude += std::abs(xj * yi) + std::abs(xi * yj);
        perimeter += std::hypot(xi - xj, yi - yj);
    }
    double twiceCovered = 0;
    for (const DecompTriangle &t : triangles)
        twiceCovered += 2 * toTriangleF(t).area();
    const double tolerance = 2 * double(pinchTolerance) * perimeter
        + double(std::numeric_limits<float>::epsilon()) * magnitude;
    return std::abs(twiceCovered - std::abs(twiceArea)) <= tolerance;
}

// Positive area and no fold: merging triangles that overlap (the outline runs
// around some of its area twice) can turn a piece back on itself. Single
// precision may have taken a nearly straight corner for convex, so only a
// right turn beyond its rounding, or a turn back along the same line, counts.
bool isSoundPiece(const GPolygonF &piece)
{
    const int n = piece.size();
    double twiceArea = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF &a = piece[i == 0 ? n - 1 : i - 1], &b = piece[i];
        const QPointF &c = piece[i == n - 1 ? 0 : i + 1];
        const QPointF in = b - a, out = c - b;
        const double turn = in.x() * out.y() - in.y() * out.x();
        const double along = in.x() * out.x() + in.y() * out.y();
        if (turn == 0 && along < 0)
            return false;
        if (turn < 0 && turn < -1e-5 * std::hypot(in.x(), in.y()) * std::hypot(out.x(), out.y()))
            return false;
        twiceArea += a.x() * b.y() - b.x() * a.y();
    }
    return twiceArea > 0;
}

// The ear-clipping triangles of the outline that turn counter-clockwise, in
// stored order; empty when there are none. Throws as triangulate() does.
std::vector<DecompTriangle> clippedTriangles(const GPolygonF &polygon)
{
    if (polygon.size() < 3)
        return {};
    // No order or area test holds for infinite or NaN corners.
    for (const QPointF &point : polygon) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            throw TracerError(QStringLiteral("Incomplete triangulation"));
    }

    const DecompPolygon outline = toDecompPolygon(polygon);
    std::vector<DecompTriangle> triangles(size_t(outline.count - 2));
    const int count
        = triangulateSimplePolygon(outline.x, outline.y, outline.count, triangles.data());
    if (count < 0)
        throw TracerError(QStringLiteral("Incomplete triangulation"));
    triangles.resize(size_t(count));
    if (count == 0)
        return {};

    triangles.erase(std::remove_if(triangles.begin(), triangles.end(),
                                   [](const DecompTriangle &t) {
                                       return !turnsCounterClockwise(toTriangleF(t));
                                   }),
                    triangles.end());
    if (!coversOutline(triangles, outline))
        throw TracerError(QStringLiteral("Incomplete triangulation"));
    return triangles;
}

// The Delaunay refinement of the hashed mesh, for the rare corners that an
// index would tell apart where it does not.
QList<TriangleF> refinedByHashedMesh(const std::vector<DecompTriangle> &triangles)
{
    QList<TriangleF> list;
    list.reserve(int(triangles.size()));
    for (const DecompTriangle &t : triangles)
        list.append(toTriangleF(t));
    TriangleMesh mesh = buildTriangleMesh(list);
    delaunayFlip(mesh);
    return meshTriangles(mesh);
}

// triangulate() in single precision, each triangle made counter-clockwise
// by DecompTriangle's six-value constructor, merged into convex pieces.
ConvexPieces refinedPieces(const GPolygonF &polygon)
{
    const std::vector<DecompTriangle> clipped = clippedTriangles(polygon);
    if (clipped.empty())
        return {};
    IndexedTriangleMesh indexed(clipped.data(), int(clipped.size()));
    if (!indexed.isExact()) {
        const std::vector<DecompTriangle> refined = toDecompTriangles(refinedByHashedMesh(clipped));
        return mergeIntoConvexPieces(refined.data(), int(refined.size()));
    }
    indexed.flipToDelaunay();
    // The mesh's points are the outline's floats, and those of an exact mesh
    // differ as floats too, so its indices group the corners as the merging
    // compares them.
    CornerPoints points;
    const std::vector<DecompTriangle> refined = indexed.decompTriangles(points.pointOf);
    points.count = indexed.pointCount();
    return mergeIntoConvexPieces(refined.data(), int(refined.size()), std::move(points));
}

} // namespace

QList<TriangleF> triangulate(const GPolygonF &polygon)
{
    const std::vector<DecompTriangle> clipped = clippedTriangles(polygon);
    if (clipped.empty())
        return {};
    IndexedTriangleMesh indexed(clipped.data(), int(clipped.size()));
    if (indexed.isExact()) {
        indexed.flipToDelaunay();
        return indexed.triangles();
    }
    return refinedByHashedMesh(clipped);
}

QList<GPolygonF> splitIntoConvexPolygons(const GPolygonF &polygon)
{
    const ConvexPieces pieces = refinedPieces(polygon);
    QList<GPolygonF> result;
    result.reserve(pieces.count());
    for (int k = 0; k < pieces.count(); ++k) {
        if (pieces.size(k) <= 2)
            continue;
        result.append(toGPolygonF(pieces, k));
        if (!isSoundPiece(result.last()))
            throw TracerError(QStringLiteral("Incomplete triangulation"));
    }
    return result;
}
