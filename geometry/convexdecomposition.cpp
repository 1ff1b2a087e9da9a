#include "convexdecomposition.h"

#include "convexmerging.h"
#include "decomppolygon.h"
#include "decomptriangle.h"
#include "earclipping.h"
#include "exactpredicates.h"
#include "tracererror.h"
#include "trianglemesh.h"

#include <algorithm>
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

QList<TriangleF> toTriangleFList(const DecompTriangle *triangles, int n)
{
    QList<TriangleF> result;
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        const DecompTriangle &t = triangles[i];
        result.append(
            TriangleF(QPointF(t.x[0], t.y[0]), QPointF(t.x[1], t.y[1]), QPointF(t.x[2], t.y[2])));
    }
    return result;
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

GPolygonF decompPolygonToGPolygonF(const DecompPolygon &piece)
{
    GPolygonF result;
    result.reserve(piece.count);
    for (int i = 0; i < piece.count; ++i)
        result.append(QPointF(piece.x[i], piece.y[i]));
    return result;
}

bool hasArea(const TriangleF &t)
{
    return orientationSign(t.point(0), t.point(1), t.point(2)) != 0;
}

} // namespace

QList<TriangleF> triangulate(const GPolygonF &polygon)
{
    if (polygon.size() < 3)
        return {};

    const DecompPolygon outline = toDecompPolygon(polygon);
    std::vector<DecompTriangle> triangles(outline.count - 2);
    const int count = triangulatePolygon(outline.x, outline.y, outline.count, triangles.data());
    if (count < 0)
        throw TracerError(QStringLiteral("Incomplete triangulation"));
    if (count == 0)
        return {};

    TriangleMesh mesh = buildTriangleMesh(toTriangleFList(triangles.data(), count));
    delaunayFlip(mesh);
    // Straight-vertex ears cover nothing; as pieces they would have no area.
    QList<TriangleF> result = meshTriangles(mesh);
    result.erase(std::remove_if(result.begin(), result.end(),
                                [](const TriangleF &t) { return !hasArea(t); }),
                 result.end());
    return result;
}

QList<GPolygonF> splitIntoConvexPolygons(const GPolygonF &polygon)
{
    const QList<TriangleF> triangles = triangulate(polygon);
    if (triangles.isEmpty())
        return {};

    const std::vector<DecompTriangle> decompTriangles = toDecompTriangles(triangles);
    const int n = int(decompTriangles.size());
    std::vector<DecompPolygon> pieces(n);
    const int count = mergeTrianglesToConvex(decompTriangles.data(), n, pieces.data(), n);

    QList<GPolygonF> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(decompPolygonToGPolygonF(pieces[i]));
    return result;
}
