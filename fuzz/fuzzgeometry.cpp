/*
 * Drives an outline through splitIntoConvexPolygons and aborts the process when the result breaks
 * a property. checkDecomposition leads: it gathers the outline's corners narrowed to float, holds
 * each piece against them in checkPiece and, on a grid, compares the summed areas with the
 * outline's. Refused or immoderate outlines leave early, so the stricter checks run only where
 * their preconditions hold.
 */
#include "fuzzgeometry.h"

#include "convexdecomposition.h"
#include "exactpredicates.h"
#include "mergeslivers.h"
#include "tracererror.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace FuzzGeometry {

namespace {

// The failure text in checkPiece spells this number out, so change both together.
constexpr int maxPieceCorners = 8;

// The decomposition works on float corners and returns them widened to double, so an outline point
// matches a piece corner only after the same rounding.
QPointF narrowed(const QPointF &point)
{
    return QPointF(float(point.x()), float(point.y()));
}

// Tests the bounding box alone, so it answers the question only for a p already known to be
// collinear with a and b. segmentsMeet checks for a zero orientation first.
bool onSegment(const QPointF &a, const QPointF &b, const QPointF &p)
{
    return std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x())
        && std::min(a.y(), b.y()) <= p.y() && p.y() <= std::max(a.y(), b.y());
}

// Closed segments: touching counts.
bool segmentsMeet(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4)
{
    const int d1 = orientationSign(p3, p4, p1);
    const int d2 = orientationSign(p3, p4, p2);
    const int d3 = orientationSign(p1, p2, p3);
    const int d4 = orientationSign(p1, p2, p4);
    // Opposite signs in both pairs mean a proper crossing. Touching and collinear overlap give a
    // zero sign and are left to the box tests: for (0,0)-(4,0) against (2,0)-(6,0) all four signs
    // are 0, and (4,0) lies within the second segment.
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    return (d1 == 0 && onSegment(p3, p4, p1)) || (d2 == 0 && onSegment(p3, p4, p2))
        || (d3 == 0 && onSegment(p1, p2, p3)) || (d4 == 0 && onSegment(p1, p2, p4));
}

// Edges a-v and v-b run back over each other.
bool foldsBack(const QPointF &a, const QPointF &v, const QPointF &b)
{
    if (orientationSign(a, v, b) != 0)
        return false;
    // The three points are collinear here, so the sign of the dot product gives the direction.
    // With a = (0,0) and v = (4,0), b = (1,0) gives 12, a fold, while b = (6,0) gives -8, a
    // straight corner.
    const QPointF u = a - v, w = b - v;
    return u.x() * w.x() + u.y() * w.y() > 0;
}

bool isModerate(const QPolygonF &polygon)
{
    return std::all_of(polygon.begin(), polygon.end(), [](const QPointF &p) {
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) <= 1e6
            && std::abs(p.y()) <= 1e6;
    });
}

// Off the grid the single-precision ear clipping can misjudge the turn of
// nearly collinear corners (subnormal offsets, say) that the exact predicates
// see, so the turns of such pieces are not held to convexity.
void checkPiece(const GPolygonF &piece, const QSet<QPair<double, double>> &corners,
                const QPolygonF &outline, bool onGrid)
{
    const int n = piece.size();
    if (n < 3 || n > maxPieceCorners)
        fail("piece with fewer than 3 or more than 8 corners", piece);
    // Collinear corners never turn right and would pass as convex; asking for at least one left
    // turn rejects them.
    bool turnsLeft = false;
    for (int i = 0; i < n; ++i) {
        // Exact where it can be, 0 where rounding could flip it: only a sure
        // right turn fails.
        const int turn = orientationSign(piece[(i + n - 1) % n], piece[i], piece[(i + 1) % n]);
        if (onGrid && turn < 0)
            fail("piece not convex", piece);
        turnsLeft = turnsLeft || turn > 0;
        if (!corners.contains(qMakePair(piece[i].x(), piece[i].y())))
            fail("piece corner not a point of the outline", outline);
    }
    if (onGrid && (!turnsLeft || !piece.isCounterClockwise()))
        fail("piece not counter-clockwise", piece);
}

} // namespace

GPolygonF withoutRepeatedPoints(const QPolygonF &polygon)
{
    GPolygonF result;
    for (const QPointF &point : polygon) {
        // Compared by coordinate because QPointF's own equality is fuzzy and would also drop
        // distinct points lying very close together.
        if (result.isEmpty() || result.last().x() != point.x() || result.last().y() != point.y())
            result.append(point);
    }
    while (result.size() > 1 && result.first().x() == result.last().x()
           && result.first().y() == result.last().y()) {
        result.removeLast();
    }
    return result;
}

// Pass the outline through withoutRepeatedPoints first: a repeated point makes a zero-length edge,
// and the outline is then reported as not simple.
bool isStrictlySimple(const QPolygonF &polygon)
{
    const int n = polygon.size();
    if (n < 3)
        return false;
    for (int i = 0; i < n; ++i) {
        const QPointF &a = polygon[i], &b = polygon[(i + 1) % n];
        if (foldsBack(a, b, polygon[(i + 2) % n]))
            return false;
        // Edges i and i + 1 share a corner and were judged by foldsBack, so the pairs start at i +
        // 2. Edges 0 and n - 1 are neighbours too: with n = 5, edge 0 is tested against 2 and 3
        // only.
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (segmentsMeet(a, b, polygon[j], polygon[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

double signedArea(const QPolygonF &polygon)
{
    double twice = 0;
    const int n = polygon.size();
    for (int i = 0; i < n; ++i) {
        const QPointF &a = polygon[i], &b = polygon[(i + 1) % n];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2;
}

void checkDecomposition(const GPolygonF &outline, bool onGrid)
{
    QList<GPolygonF> pieces;
    try {
        pieces = splitIntoConvexPolygons(outline);
    } catch (const TracerError &) {
        if (onGrid && isStrictlySimple(withoutRepeatedPoints(outline)))
            fail("simple outline refused", outline);
        return;
    }
    // Checked after the split, so extreme outlines still exercise it even though their pieces are
    // not examined.
    if (!isModerate(outline))
        return;

    QSet<QPair<double, double>> corners;
    for (const QPointF &point : outline) {
        const QPointF corner = narrowed(point);
        corners.insert(qMakePair(corner.x(), corner.y()));
    }
    double piecesArea = 0;
    for (const GPolygonF &piece : pieces) {
        checkPiece(piece, corners, outline, onGrid);
        piecesArea += signedArea(piece);
    }

    if (!onGrid)
        return;
    const GPolygonF simple = withoutRepeatedPoints(outline);
    if (!isStrictlySimple(simple))
        return;
    // Merging leaves out the slivers of the nearly straight vertices it
    // removes, and nothing more.
    const double area = std::abs(signedArea(simple));
    // Positive when the pieces lose area, negative when they overlap or reach outside. For an area
    // of 100 and slivers of 0.5, sums from 99.4999 to 100.0001 pass.
    const double shortfall = area - piecesArea;
    if (pieces.isEmpty() || shortfall < -1e-6 * area
        || shortfall > mergeSliverArea(pieces, simple) + 1e-6 * area)
        fail("pieces do not add up to the outline's area", outline);
}

void fail(const char *property, const QPolygonF &polygon)
{
    std::fprintf(stderr, "%s:", property);
    // Nine significant digits restore a float exactly; a double may lose its last digits.
    for (const QPointF &point : polygon)
        std::fprintf(stderr, " (%.9g, %.9g)", point.x(), point.y());
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace FuzzGeometry
