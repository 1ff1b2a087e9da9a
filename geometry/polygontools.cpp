/*
 * Decides how integer points, segments and polygons lie to each other, and builds new polygons
 * from old ones. The decisions rest on signs of cross and dot products of coordinate differences,
 * so nothing is divided or rounded there. Segment tests feed the polygon tests, which run them
 * over the ring's edges, and splitInTwo combines those with the sign of the area. The functions
 * share no state and can be called in any order.
 */
#include "polygontools.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace {

// Wide enough for every product of two coordinate differences and for their
// sums, so no decision below can overflow for any int input.
using Wide = __int128;

// A coordinate difference, which can exceed an int: from −2^31 to 2^31 − 1 it is 2^32 − 1.
struct Vector
{
    qint64 x;
    qint64 y;
};

Vector difference(const QPoint &to, const QPoint &from)
{
    return {qint64(to.x()) - from.x(), qint64(to.y()) - from.y()};
}

// Positive when v points to the left of u in the y-up frame. One factor is widened before
// multiplying, as a product of two differences can pass 64 bits.
Wide cross(const Vector &u, const Vector &v)
{
    return Wide(u.x) * v.y - Wide(u.y) * v.x;
}

Wide dot(const Vector &u, const Vector &v)
{
    return Wide(u.x) * v.x + Wide(u.y) * v.y;
}

// |u|²·|v|² = dot(u, v)² + cross(u, v)² (Lagrange's identity), so the
// equality of the squared products holds exactly when the cross product is 0.
bool sameDirection(const Vector &u, const Vector &v)
{
    return dot(u, v) > 0 && cross(u, v) == 0;
}

bool onSegment(const QLine &s, const QPoint &q)
{
    // The ends are tested first because q equal to p1 gives a zero vector, which sameDirection
    // rejects.
    if (q == s.p1() || q == s.p2())
        return true;
    const Vector d = difference(q, s.p1());
    const Vector e = difference(s.p2(), s.p1());
    // A point farther from p1 than p2 is lies beyond the segment. For (0,0)–(4,2), the point (6,3)
    // has 45 against 20 and is out, while (2,1) has 5 and goes on to the direction test.
    if (dot(e, e) < dot(d, d))
        return false;
    return sameDirection(e, d);
}

// (x2 − x1)·(q.y − y1) compared with (y2 − y1)·(q.x − x1): positive left of s.
Wide side(const QLine &s, const QPoint &q)
{
    return cross(difference(s.p2(), s.p1()), difference(q, s.p1()));
}

Wide wideTwiceSignedArea(const QPolygon &polygon)
{
    const int n = polygon.size();
    if (n < 3)
        return 0;
    Wide sum = 0;
    // Starting j at the last point includes the closing edge. The square (0,0), (1,0), (1,1),
    // (0,1) sums to 2, twice its area.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPoint &a = polygon.at(j);
        const QPoint &b = polygon.at(i);
        sum += Wide(a.x()) * b.y() - Wide(a.y()) * b.x();
    }
    return sum;
}

bool extentsOverlap(int a1, int a2, int b1, int b2)
{
    // The comparisons are strict so that 0..4 and 4..8, which only touch, do not overlap. Equal
    // extents need their own terms, since 0..4 against itself fails the strict ones.
    return (a1 < b1 && b1 < a2) || (a1 < b2 && b2 < a2) || (b1 < a1 && a2 < b2)
        || (b2 < a1 && a2 < b1) || (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

QLine edge(const QPolygon &polygon, int from, int to)
{
    return QLine(polygon.at(from), polygon.at(to));
}

} // namespace

namespace PolygonTools {

qint64 squaredLength(const QPoint &v)
{
    // Widened before multiplying: (50000, 0) gives 2500000000, more than an int holds.
    return qint64(v.x()) * v.x() + qint64(v.y()) * v.y();
}

double squaredLength(const QPointF &v)
{
    return v.x() * v.x() + v.y() * v.y();
}

qint64 dotProduct(const QPoint &a, const QPoint &b)
{
    return qint64(a.x()) * b.x() + qint64(a.y()) * b.y();
}

bool isSameDirection(const QPoint &a, const QPoint &b)
{
    return sameDirection({a.x(), a.y()}, {b.x(), b.y()});
}

bool isLeftOrOn(const QLine &s, const QPoint &q)
{
    // A point on the line gives 0 and so passes both this and isRightOrOn, as does any point when
    // s has no length.
    return side(s, q) >= 0;
}

bool isRightOrOn(const QLine &s, const QPoint &q)
{
    return side(s, q) <= 0;
}

bool isOnSegment(const QLine &s, const QPoint &q)
{
    return onSegment(s, q);
}

bool segmentsIntersect(const QLine &a, const QLine &b, bool includeTouching)
{
    const Vector da = difference(a.p2(), a.p1());
    const Vector db = difference(b.p2(), b.p1());
    Wide r = cross(da, db);
    // Parallel or zero-length segments that share a point have an end of one lying on the other,
    // so four end tests suffice.
    if (r == 0) {
        if (!includeTouching)
            return false;
        return onSegment(a, b.p1()) || onSegment(a, b.p2()) || onSegment(b, a.p1())
            || onSegment(b, a.p2());
    }
    // The meeting point lies v/r along a from p1 and u/r along b back from p2. For (0,0)–(4,4) and
    // (0,4)–(4,0), r is −32 and u and v are −16: half way on both.
    const Vector w = difference(b.p2(), a.p1());
    Wide u = cross(da, w);
    Wide v = cross(w, db);
    // With r positive, the fractions can be checked against 0 and 1 by comparing u and v with 0
    // and r, without dividing.
    if (r < 0) {
        r = -r;
        u = -u;
        v = -v;
    }
    if (includeTouching)
        return 0 <= u && u <= r && 0 <= v && v <= r;
    return 0 < u && u < r && 0 < v && v < r;
}

bool segmentsOverlap(const QLine &a, const QLine &b, QLine *merged)
{
    bool overlapping;
    // A vertical segment has no x extent to compare, so y is used instead.
    if (a.x1() == a.x2()) {
        overlapping = b.x1() == a.x1() && b.x2() == a.x1()
            && extentsOverlap(a.y1(), a.y2(), b.y1(), b.y2());
    } else {
        const Vector da = difference(a.p2(), a.p1());
        // Parallel to a and starting on its line means collinear; the x extents then decide alone.
        overlapping = cross(difference(b.p2(), b.p1()), da) == 0
            && cross(difference(b.p1(), a.p1()), da) == 0
            && extentsOverlap(a.x1(), a.x2(), b.x1(), b.x2());
    }
    if (overlapping && merged) {
        // Along one line the point order puts the far ends first and last, so the result runs by
        // rising x, then y, whatever way a and b ran. (0,0)–(4,4) and (2,2)–(6,6) give
        // (0,0)–(6,6).
        QPoint ends[] = {a.p1(), a.p2(), b.p1(), b.p2()};
        std::sort(std::begin(ends), std::end(ends), pointLessThan);
        *merged = QLine(ends[0], ends[3]);
    }
    return overlapping;
}

bool segmentIntersectsPolygon(const QLine &s, QPolygon polygon, bool includeSharedEndpoints)
{
    if (polygon.isEmpty())
        return false;
    // The polygon is a by-value copy, so closing the ring here leaves the caller's points alone.
    polygon.append(polygon.first());
    for (int k = 0; k + 1 < polygon.size(); ++k) {
        const QLine e = edge(polygon, k, k + 1);
        // Ends are matched by position, not index. Without this skip, an edge or diagonal of the
        // polygon itself would meet its own neighbours.
        if (!includeSharedEndpoints
            && (e.p1() == s.p1() || e.p1() == s.p2() || e.p2() == s.p1() || e.p2() == s.p2()))
            continue;
        if (segmentsIntersect(e, s, true))
            return true;
    }
    return false;
}

qint64 twiceSignedArea(const QPolygon &polygon)
{
    return qint64(wideTwiceSignedArea(polygon));
}

double signedArea(const QPolygon &polygon)
{
    if (polygon.size() < 3)
        return 0.0;
    return double(twiceSignedArea(polygon)) * 0.5;
}

bool isCounterClockwise(const QPolygon &polygon)
{
    // Uses the wide sum, so the sign holds even where twiceSignedArea would not fit 64 bits.
    return polygon.size() >= 3 && wideTwiceSignedArea(polygon) > 0;
}

QPolygon reversed(const QPolygon &polygon)
{
    QPolygon result;
    result.reserve(polygon.size());
    for (int i = polygon.size() - 1; i >= 0; --i)
        result.append(polygon.at(i));
    return result;
}

QPolygon toCounterClockwise(const QPolygon &polygon)
{
    // Zero area does not count as counter-clockwise, so such a polygon is reversed here and left
    // as it is by toClockwise.
    return isCounterClockwise(polygon) ? polygon : reversed(polygon);
}

QPolygon toClockwise(const QPolygon &polygon)
{
    return isCounterClockwise(polygon) ? reversed(polygon) : polygon;
}

QPolygon scaled(const QPolygon &polygon, int numeratorX, int numeratorY, int denominator)
{
    // With denominator 2, 5 becomes 3 and −5 becomes −2.
    const qint64 half = denominator / 2;
    QPolygon result;
    result.reserve(polygon.size());
    for (const QPoint &p : polygon) {
        result.append(QPoint(int((qint64(p.x()) * numeratorX + half) / denominator),
                             int((qint64(p.y()) * numeratorY + half) / denominator)));
    }
    return result;
}

QPolygon rotatedInFrame(const QPolygon &polygon, int degrees, const QPoint &corner)
{
    // Lets −90 stand for 270.
    const int r = (degrees + 360) % 360;
    if (r != 0 && r != 90 && r != 180 && r != 270)
        return QPolygon();
    QPolygon result;
    result.reserve(polygon.size());
    for (const QPoint &p : polygon) {
        switch (r) {
        case 90:
            // The frame's width and height change places: with corner (10, 4), the point (10, 0)
            // goes to (4, 10).
            result.append(QPoint(corner.y() - p.y(), p.x()));
            break;
        case 180:
            result.append(QPoint(corner.x() - p.x(), corner.y() - p.y()));
            break;
        case 270:
            result.append(QPoint(p.y(), corner.x() - p.x()));
            break;
        default:
            result.append(p);
            break;
        }
    }
    return result;
}

QPolygon startingAtLowestPoint(const QPolygon &polygon)
{
    const int n = polygon.size();
    if (n <= 1)
        return polygon;
    int k = 0;
    for (int i = 1; i < n; ++i) {
        const QPoint &p = polygon.at(i);
        const QPoint &lowest = polygon.at(k);
        if (p.y() < lowest.y() || (p.y() == lowest.y() && p.x() < lowest.x()))
            k = i;
    }
    // Rotates the ring without changing its direction; k = 2 of four points gives 2, 3, 0, 1.
    return polygon.mid(k) + polygon.mid(0, k);
}

QPolygon removeCollinearPoints(const QPolygon &polygon)
{
    const int n = polygon.size();
    if (n < 3)
        return QPolygon();
    QPolygon result;
    result.reserve(n);
    QPoint prev = polygon.at(n - 1);
    QPoint before = polygon.at(n - 2);
    for (const QPoint &current : polygon) {
        // Judges prev, so the result begins with the polygon's last point: (0,0), (2,0), (4,0),
        // (4,4) gives (4,4), (0,0), (4,0). Spikes that turn straight back and repeated points
        // stay, as neither continues in the same direction.
        if (!sameDirection(difference(prev, before), difference(current, prev)))
            result.append(prev);
        before = prev;
        prev = current;
    }
    if (result.size() < 3)
        return QPolygon();
    return result;
}

QPolygon square(const QPoint &centre, int halfSize)
{
    const int x = centre.x();
    const int y = centre.y();
    const int a = halfSize;
    return QPolygon(QVector<QPoint> {QPoint(x - a, y - a), QPoint(x + a, y - a),
                                     QPoint(x + a, y + a), QPoint(x - a, y + a)});
}

QPolygon thickSegment(const QLine &segment, int thickness)
{
    // From here q is the left end, so only the sign of the rise, held in s, still varies.
    const bool swap = segment.x2() < segment.x1();
    const QPoint q = swap ? segment.p2() : segment.p1();
    const QPoint p = swap ? segment.p1() : segment.p2();
    const int t = thickness;
    const int s = p.y() >= q.y() ? t : -t;

    // 100 times the slope; 64-bit so that long steep segments cannot overflow.
    const bool vertical = p.x() == q.x();
    // Whole-number division: (0,0)–(3,2) gives 66 and takes the middle shape.
    const qint64 k
        = vertical ? 0 : std::abs(qint64(p.y()) - q.y()) * 100 / std::abs(qint64(p.x()) - q.x());

    QPolygon quad;
    if (vertical || k > 200) {
        quad << QPoint(q.x() - t, q.y() - s) << QPoint(q.x() + t, q.y() - s)
             << QPoint(p.x() + t, p.y() + s) << QPoint(p.x() - t, p.y() + s);
    } else if (k >= 50) {
        quad << QPoint(q.x() - t, q.y()) << QPoint(q.x(), q.y() - s) << QPoint(p.x() + t, p.y())
             << QPoint(p.x(), p.y() + s);
    } else {
        // Flat segments are lengthened by t in x: (0,0)–(10,0) with t = 2 spans (−2,−2) to (12,2).
        // Steep ones are lengthened in y.
        quad << QPoint(q.x() - t, q.y() + s) << QPoint(q.x() - t, q.y() - s)
             << QPoint(p.x() + t, p.y() - s) << QPoint(p.x() + t, p.y() + s);
    }
    // For a positive thickness, a falling segment lists its corners clockwise, so the order is
    // settled here.
    return toCounterClockwise(quad);
}

QString polygonToText(const QPolygon &polygon, const QString &format)
{
    if (format == QLatin1String("svg")) {
        QString text = QStringLiteral("  <polygon points=\"");
        for (const QPoint &p : polygon)
            text += QStringLiteral("%1,%2 ").arg(p.x()).arg(p.y());
        return text + QStringLiteral("\" style=\"fill:lime;stroke:purple;stroke-width:1\" />");
    }
    if (format != QLatin1String("c++") && format != QLatin1String("json"))
        return QString();

    QStringList pieces;
    pieces.reserve(polygon.size());
    for (const QPoint &p : polygon)
        pieces.append(QStringLiteral("{%1,%2}").arg(p.x()).arg(p.y()));
    QString text = QStringLiteral("{ ") + pieces.join(QStringLiteral(", ")) + QStringLiteral(" }");
    // Swaps the outer and the point braces alike: { {1,2}, {3,4} } becomes [ [1,2], [3,4] ].
    if (format == QLatin1String("json"))
        text.replace(QLatin1Char('{'), QLatin1Char('['))
            .replace(QLatin1Char('}'), QLatin1Char(']'));
    return text;
}

bool isSelfIntersecting(const QPolygon &polygon)
{
    const int n = polygon.size();
    if (n < 4)
        return false;
    // Only the two pairs of opposite edges can cross.
    if (n == 4) {
        return segmentsIntersect(edge(polygon, 0, 1), edge(polygon, 2, 3), false)
            || segmentsIntersect(edge(polygon, 1, 2), edge(polygon, 3, 0), false);
    }
    // The closing edge needs no turn as the tested segment, because segmentIntersectsPolygon tests
    // the others against it.
    for (int k = 0; k < n - 1; ++k) {
        if (segmentIntersectsPolygon(edge(polygon, k, k + 1), polygon, false))
            return true;
    }
    return false;
}

QList<QLine> overlappingEdges(const QPolygon &polygon)
{
    QList<QLine> result;
    const int n = polygon.size();
    for (int k = 1; k < n; ++k) {
        const QLine a = edge(polygon, k - 1, k);
        // Starting at k visits each pair of edges once. The second edge is passed end first, so an
        // outline folding back on itself, as (0,0), (4,0), (2,0) does, gives two segments of the
        // same sense.
        for (int i = k; i < n; ++i) {
            QLine merged;
            if (segmentsOverlap(a, edge(polygon, (i + 1) % n, i), &merged))
                result.append(merged);
        }
    }
    return result;
}

QList<QPolygon> splitAtDiagonal(const QPolygon &polygon, int i, int j)
{
    if (j < i)
        std::swap(i, j);
    if (j - i < 2)
        return {polygon};
    // Both pieces keep points i and j: for six points cut at 1 and 4 they are 0, 1, 4, 5 and 1, 2,
    // 3, 4.
    const QPolygon first = polygon.mid(0, i + 1) + polygon.mid(j);
    const QPolygon second = polygon.mid(i, j - i + 1);
    if (first.size() > 2 && second.size() > 2)
        return {first, second};
    return {polygon};
}

QList<QPolygon> splitInTwo(const QPolygon &polygon)
{
    const int n = polygon.size();
    for (int a = 0; a + 2 < n; ++a) {
        for (int b = a + 2; b < n; ++b) {
            if (segmentIntersectsPolygon(edge(polygon, a, b), polygon, false))
                continue;
            const QList<QPolygon> pieces = splitAtDiagonal(polygon, a, b);
            // The pieces' areas add up to the whole, so a diagonal outside the outline leaves one
            // of them negative. In (0,0), (4,0), (1,1), (0,4), cutting from 1 to 3 gives doubled
            // areas 16 and −8. A clockwise polygon therefore comes back whole.
            if (pieces.size() == 2 && isCounterClockwise(pieces.at(0))
                && isCounterClockwise(pieces.at(1)))
                return pieces;
        }
    }
    return {polygon};
}

} // namespace PolygonTools

bool pointLessThan(const QPoint &a, const QPoint &b)
{
    // Equal points compare false both ways, as std::sort requires.
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

bool pointFLessThan(const QPointF &a, const QPointF &b)
{
    if (a.x() < b.x())
        return true;
    return a.x() == b.x() && a.y() < b.y();
}
