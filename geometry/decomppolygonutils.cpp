/*
 * Measures rings, judges them as physics shapes and turns them into Box2D fixtures, with helpers
 * for crossing segments and convex hulls. addConvexFixtures() runs the main path: splitConvex()
 * triangulates the ring and merges the triangles into convex pieces, and a piece must then pass
 * checkPhysicsShape() and fillFixtureDef() to become a fixture. A piece that fails is skipped
 * without a message, so a body can end up with fewer fixtures than there were pieces. The shape
 * checks rely on counter-clockwise order, which gives positive areas and outward normals.
 */
#include "decomppolygonutils.h"

#include "convexmerging.h"
#include "decomptriangle.h"
#include "earclipping.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Lengths, areas and denominators below this count as zero.
constexpr float epsilon = std::numeric_limits<float>::epsilon();
// A physics polygon's other vertices must lie this far inside each edge.
constexpr float thinnessTolerance = 0.005f;

// Reasons of checkPhysicsShape, in the order in which they are found.
enum ShapeError {
    // Lies outside the reasons, which count up from 0; checkPhysicsShape() starts with it and
    // accepts the polygon only if it is still there at the end.
    NoError = -1,
    VertexCountError,
    ConvexityError,
    SimplicityError,
    AreaError,
    ParallelSidesError,
    ThinnessError,
    CentroidError,
};

DecompPoint vertex(const DecompPolygon &polygon, int i)
{
    return {polygon.x[i], polygon.y[i]};
}

bool operator==(const DecompPoint &a, const DecompPoint &b)
{
    // Exact comparison finds vertices that are copies of one point; points that are merely close
    // stay distinct.
    return a.x == b.x && a.y == b.y;
}

float length(float dx, float dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// Divides by the length unless that is too short to divide by.
DecompPoint normalized(float dx, float dy)
{
    const float l = length(dx, dy);
    if (l >= epsilon)
        return {dx / l, dy / l};
    return {dx, dy};
}

void printShapeError(ShapeError error)
{
    std::fputs("Found invalid polygon, ", stdout);
    switch (error) {
    case VertexCountError:
        std::printf("must have between 3 and %d vertices.\n", maxPieceVertices);
        break;
    case ConvexityError:
        std::fputs("must be convex.\n", stdout);
        break;
    case SimplicityError:
        std::fputs("must be simple (cannot intersect itself).\n", stdout);
        break;
    case AreaError:
        std::fputs("area is too small.\n", stdout);
        break;
    case ParallelSidesError:
        std::fputs("sides are too close to parallel.\n", stdout);
        break;
    case ThinnessError:
        std::fputs("polygon is too thin.\n", stdout);
        break;
    case CentroidError:
        std::fputs("core shape generation would move edge past centroid (too thin).\n", stdout);
        break;
    default:
        std::fputs("don't know why.\n", stdout);
        break;
    }
}

// What b2PolygonShape::Set asserts on: the vertex count, points it would weld
// together, and a hull without area.
bool box2dAccepts(const std::vector<b2Vec2> &points)
{
    const int n = int(points.size());
    if (n < 3 || n > b2_maxPolygonVertices)
        return false;
    const float weldDistance = 0.5f * b2_linearSlop;
    // Summed in double, since float products of large coordinates could round away the area of a
    // small piece.
    double twiceArea = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (b2DistanceSquared(points[i], points[j]) < weldDistance * weldDistance)
                return false;
        }
        const b2Vec2 &a = points[i];
        const b2Vec2 &b = points[(i + 1) % n];
        twiceArea += double(a.x) * b.y - double(a.y) * b.x;
    }
    // The absolute value lets either winding through.
    return std::fabs(twiceArea) * 0.5 > epsilon;
}

void addFixture(b2Body *body, const b2FixtureDef &prototype, DecompPolygon &piece)
{
    if (!piece.isValidPhysicsShape())
        return;
    // The shape pointer is written to this copy, so the prototype stays unchanged and serves for
    // every piece.
    b2FixtureDef def = prototype;
    b2PolygonShape shape;
    if (piece.fillFixtureDef(def, shape))
        body->CreateFixture(&def);
}

// A triangle with a nearly straight corner is cut at the foot of the
// perpendicular from that corner; the halves are added when they are valid.
void addTriangleFixtures(b2Body *body, const b2FixtureDef &prototype, DecompPolygon &piece)
{
    for (int k = 0; k < 3; ++k) {
        const DecompPoint corner = vertex(piece, k);
        const DecompPoint lower = vertex(piece, (k + 2) % 3);
        const DecompPoint upper = vertex(piece, (k + 1) % 3);
        const float dx0 = corner.x - lower.x, dy0 = corner.y - lower.y;
        const float dx1 = upper.x - corner.x, dy1 = upper.y - corner.y;
        const float l0 = length(dx0, dy0), l1 = length(dx1, dy1);
        // Coincident corners leave an edge without direction, and the divisions below need both
        // lengths.
        if (l0 == 0.0f || l1 == 0.0f)
            return;
        const float cross = (dx0 / l0) * (dy1 / l1) - (dy0 / l0) * (dx1 / l1);
        const float dot = (dx0 / l0) * (dx1 / l1) + (dy0 / l0) * (dy1 / l1);
        // A small sine alone would also match a needle-sharp corner, where the path turns back;
        // the positive dot product limits the match to corners that run nearly straight on.
        if (std::fabs(cross) >= parallelEdgeTolerance || dot <= 0.0f)
            continue;

        const float baseLength = length(lower.x - upper.x, lower.y - upper.y);
        if (baseLength == 0.0f)
            return;
        const DecompPoint d {(lower.x - upper.x) / baseLength, (lower.y - upper.y) / baseLength};
        // Twice the area over the base is the height. For lower (0,0), corner (100,-1) and upper
        // (200,0) the area is 100 and the base 200, so h is 1, d is (-1,0) and the foot is
        // (100,0). The step points towards the base only for a counter-clockwise piece, whose area
        // is positive.
        const float h = 2.0f * piece.computeArea() / baseLength;
        const DecompPoint foot {corner.x + h * d.y, corner.y - h * d.x};
        const DecompPoint firstCorners[] = {foot, lower, corner};
        const DecompPoint secondCorners[] = {foot, corner, upper};
        DecompPolygon first(firstCorners, 3);
        DecompPolygon second(secondCorners, 3);
        addFixture(body, prototype, first);
        addFixture(body, prototype, second);
        return;
    }
    addFixture(body, prototype, piece);
}

} // namespace

DecompPolygon::DecompPolygon(const DecompPoint *points, int n)
    : x(new float[n]), y(new float[n]), count(n)
{
    for (int i = 0; i < n; ++i) {
        x[i] = points[i].x;
        y[i] = points[i].y;
    }
}

std::unique_ptr<DecompPoint[]> DecompPolygon::vertexPoints() const
{
    auto points = std::make_unique<DecompPoint[]>(count);
    for (int i = 0; i < count; ++i)
        points[i] = vertex(*this, i);
    return points;
}

float DecompPolygon::computeArea()
{
    float sum = 0.0f;
    if (count > 0) {
        // The closing edge from the last vertex to the first, which the loop doesn't reach. The
        // ring (0,0), (2,0), (2,1), (0,1) sums to 4, an area of 2.
        sum = x[count - 1] * y[0] - x[0] * y[count - 1];
        for (int i = 0; i + 1 < count; ++i)
            sum += x[i] * y[i + 1] - x[i + 1] * y[i];
    }
    area = sum * 0.5f;
    areaIsSet = true;
    return area;
}

bool DecompPolygon::isCounterClockwise()
{
    // A ring without area counts as not counter-clockwise.
    return computeArea() > 0.0f;
}

void DecompPolygon::reverseOrder()
{
    reverseArrays(x, y, count);
}

bool DecompPolygon::isSimple() const
{
    for (int i = 0; i < count; ++i) {
        const DecompPoint a1 = vertex(*this, i);
        const DecompPoint a2 = vertex(*this, (i + 1) % count);
        // Starting after i tests each pair of edges once.
        for (int j = i + 1; j < count; ++j) {
            const DecompPoint b1 = vertex(*this, j);
            const DecompPoint b2 = vertex(*this, (j + 1) % count);
            // Neighbouring edges meet at their common vertex, which is no crossing.
            if (a1 == b1 || a1 == b2 || a2 == b1 || a2 == b2)
                continue;
            if (segmentsIntersect(a1, a2, b1, b2))
                return false;
        }
    }
    return true;
}

bool DecompPolygon::checkPhysicsShape(bool printErrors)
{
    // The checks go on after a failure and a later one overwrites the reason, so the one printed
    // is the last found. The steps below therefore also run on rings that have already failed.
    ShapeError error = NoError;
    if (count < 3 || count > maxPieceVertices)
        error = VertexCountError;
    if (!isConvex())
        error = ConvexityError;
    if (!isSimple())
        error = SimplicityError;
    // Also refuses clockwise rings, which isConvex() lets through: a clockwise unit square has
    // area -1.
    if (computeArea() < epsilon)
        error = AreaError;

    std::vector<DecompPoint> normals(count);
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        const DecompPoint direction = normalized(x[next] - x[i], y[next] - y[i]);
        // The edge direction turned clockwise by a right angle, which points outward on a
        // counter-clockwise ring: a bottom edge running (1,0) gets (0,-1). A repeated vertex gives
        // a zero normal, which the parallel test below refuses.
        normals[i] = {direction.y, -direction.x};
    }

    float cx = 0.0f, cy = 0.0f, weight = 0.0f;
    for (int i = 0; i < count; ++i) {
        const DecompPoint a = vertex(*this, i);
        const DecompPoint b = vertex(*this, (i + 1) % count);
        // The signed area of the triangle from the origin to this edge. Its centroid is (a + b) /
        // 3, and the sum weighted by area gives the polygon's centroid wherever the origin lies.
        const float t = 0.5f * (a.x * b.y - a.y * b.x);
        cx += t / 3.0f * (a.x + b.x);
        cy += t / 3.0f * (a.y + b.y);
        weight += t;
    }
    cx /= weight;
    cy /= weight;

    for (int i = 0; i < count; ++i) {
        const DecompPoint p = normals[i == 0 ? count - 1 : i - 1];
        const DecompPoint q = normals[i];
        // The sine of the turn at vertex i, between the edges before and after it. At a right
        // angle rounding can lift it to 1 or just above, where asin() is undefined, so such values
        // pass without calling it.
        const float c = p.x * q.y - p.y * q.x;
        if (c < -1.0f || (c < 1.0f && std::asin(c) <= parallelEdgeTolerance)) {
            error = ParallelSidesError;
            // Leaving the loop here keeps this reason from being overwritten.
            break;
        }
        for (int j = 0; j < count; ++j) {
            if (j == i || j == (i + 1) % count)
                continue;
            // The signed distance of vertex j from the line of edge i, negative inside. At -0.004
            // the polygon is refused, at -0.01 it passes.
            if ((x[j] - x[i]) * q.x + (y[j] - y[i]) * q.y >= -thinnessTolerance)
                error = ThinnessError;
        }
        const float rx = x[i] - cx, ry = y[i] - cy;
        // Seen from the centroid, the vertex must not lie behind either of its two edges.
        if (p.x * rx + p.y * ry < 0.0f || q.x * rx + q.y * ry < 0.0f)
            error = CentroidError;
    }

    if (error != NoError && printErrors)
        printShapeError(error);
    return error == NoError;
}

bool DecompPolygon::isValidPhysicsShape()
{
    return checkPhysicsShape(false);
}

bool DecompPolygon::fillFixtureDef(b2FixtureDef &def, b2PolygonShape &shape) const
{
    if (count < 3)
        return false;
    std::vector<b2Vec2> kept;
    kept.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        // Of a run of equal vertices the last one is kept, also where the run wraps round the end
        // of the ring.
        if (x[i] != x[next] || y[i] != y[next])
            kept.emplace_back(x[i], y[i]);
    }
    if (!box2dAccepts(kept))
        return false;
    shape.Set(kept.data(), int32(kept.size()));
    shape.m_radius = b2_polygonRadius;
    def.shape = &shape;
    return true;
}

int DecompPolygon::splitConvex(DecompPolygon *results, int maxPolys)
{
    if (count < 3)
        return 0;
    // Triangulating a ring of n vertices gives at most n - 2 triangles, so 3 for a pentagon.
    std::vector<DecompTriangle> triangles(count - 2);
    int found;
    if (computeArea() > 0.0f) {
        // The triangulation is given the ring in clockwise order; reversing a copy leaves this
        // polygon's own order alone.
        DecompPolygon clockwise(x, y, count);
        clockwise.reverseOrder();
        found = triangulateSimplePolygon(clockwise.x, clockwise.y, count, triangles.data());
    } else {
        found = triangulateSimplePolygon(x, y, count, triangles.data());
    }
    if (found < 1)
        return -1;
    // The result can exceed maxPolys although only that many pieces are written, so a caller must
    // clamp it before reading results.
    return mergeTrianglesToConvex(triangles.data(), found, results, maxPolys);
}

void DecompPolygon::addConvexFixtures(b2Body *body, const b2FixtureDef *prototype)
{
    if (count < 3)
        return;
    // Each piece uses up at least one triangle, so there are never more pieces than triangles.
    const int maxPieces = count - 2;
    const auto pieces = std::make_unique<DecompPolygon[]>(maxPieces);
    // Clamped to the slots that were written; a failure's -1 passes through and the loop below
    // doesn't run.
    const int found = std::min(splitConvex(pieces.get(), maxPieces), maxPieces);
    const b2FixtureDef defaults;
    const b2FixtureDef &base = prototype ? *prototype : defaults;
    for (int i = 0; i < found; ++i) {
        // Merging never takes a ring below three vertices, so a triangle can still have a nearly
        // straight corner.
        if (pieces[i].count == 3)
            addTriangleFixtures(body, base, pieces[i]);
        else
            addFixture(body, base, pieces[i]);
    }
}

void reverseArrays(float *x, float *y, int n)
{
    std::reverse(x, x + n);
    std::reverse(y, y + n);
}

bool segmentIntersection(const DecompPoint &a1, const DecompPoint &a2, const DecompPoint &b1,
                         const DecompPoint &b2, DecompPoint &out)
{
    if (a1 == b1 || a1 == b2 || a2 == b1 || a2 == b2)
        return false;
    // Segments whose bounding boxes lie apart cannot meet, which settles most distant pairs
    // without a division.
    if (std::min(b1.x, b2.x) > std::max(a1.x, a2.x) || std::min(a1.x, a2.x) > std::max(b1.x, b2.x)
        || std::min(b1.y, b2.y) > std::max(a1.y, a2.y)
        || std::min(a1.y, a2.y) > std::max(b1.y, b2.y))
        return false;
    const float denom = (b2.y - b1.y) * (a2.x - a1.x) - (b2.x - b1.x) * (a2.y - a1.y);
    // Parallel segments, overlapping ones included, count as not intersecting.
    if (std::fabs(denom) < epsilon)
        return false;
    // The position of the crossing along a, from 0 at a1 to 1 at a2; ub is the same along b. For
    // (0,0)-(4,4) and (0,4)-(4,0), denom is -32 and ua is -16 / -32 = 0.5, so out becomes (2,2).
    // Both ends are excluded, so an end point resting on the other segment is no crossing, and out
    // is written only on success.
    const float ua = ((b2.x - b1.x) * (a1.y - b1.y) - (b2.y - b1.y) * (a1.x - b1.x)) / denom;
    if (!(0.0f < ua && ua < 1.0f))
        return false;
    const float ub = ((a2.x - a1.x) * (a1.y - b1.y) - (a2.y - a1.y) * (a1.x - b1.x)) / denom;
    if (!(0.0f < ub && ub < 1.0f))
        return false;
    out = {a1.x + ua * (a2.x - a1.x), a1.y + ua * (a2.y - a1.y)};
    return true;
}

bool segmentsIntersect(const DecompPoint &a1, const DecompPoint &a2, const DecompPoint &b1,
                       const DecompPoint &b2)
{
    DecompPoint unused;
    return segmentIntersection(a1, a2, b1, b2, unused);
}

DecompPolygon wrapConvexHull(const float *x, const float *y, int n)
{
    if (n < 1)
        return DecompPolygon();
    // The lowest point is on the hull, and with nothing below it the walk can start as if it had
    // arrived heading left.
    const int start = int(std::min_element(y, y + n) - y);

    std::vector<float> hullX, hullY;
    DecompPoint reference {-1.0f, 0.0f};
    int current = start;
    bool closed = false;
    // Every step takes a hull vertex, so a walk of distinct vertices closes
    // within n steps.
    for (int step = 0; step < n && !closed; ++step) {
        int best = -1;
        float bestDot = 0.0f;
        DecompPoint bestDirection;
        for (int j = 0; j < n; ++j) {
            // A copy of the current point has no direction; its dot product of 0 could beat real
            // candidates.
            if (x[j] == x[current] && y[j] == y[current])
                continue;
            const DecompPoint direction = normalized(x[j] - x[current], y[j] - y[current]);
            const float dot = direction.x * reference.x + direction.y * reference.y;
            // The largest dot product is the smallest turn from the last heading. From (0,0) of
            // the square (0,0), (2,0), (2,2), (0,2) the first step goes to (0,2), so the walk is
            // clockwise with y up. On a tie the lower index wins.
            if (best < 0 || dot > bestDot) {
                best = j;
                bestDot = dot;
                bestDirection = direction;
            }
        }
        // All points coincide, so there is no hull to walk.
        if (best < 0)
            break;
        hullX.push_back(x[best]);
        hullY.push_back(y[best]);
        reference = bestDirection;
        current = best;
        // The start is added as the last vertex, when the walk returns to it.
        closed = best == start;
    }
    if (!closed)
        return DecompPolygon();

    DecompPolygon hull(hullX.data(), hullY.data(), int(hullX.size()));
    hull.mergeParallelEdges(parallelEdgeTolerance);
    // Merging may leave the arrays longer than count; the copy has arrays of the exact size.
    return DecompPolygon(hull.x, hull.y, hull.count);
}

DecompPolygon wrapConvexHull(const DecompPoint *points, int n)
{
    const DecompPolygon polygon(points, n);
    return wrapConvexHull(polygon.x, polygon.y, n);
}

bool isFurtherRight(float sinA, float cosA, float sinB, float cosB)
{
    // A negative sine stands for the right-hand side, so A wins over a B on the left. With both on
    // the right, the smaller cosine has turned further: -60 degrees (0.5) beats -30 (0.87).
    if (sinA < 0.0f)
        return sinB > 0.0f || cosA <= cosB;
    if (sinB < 0.0f)
        return false;
    // Neither is on the right here, so the one turned less to the left wins: 20 degrees (0.94)
    // beats 50 (0.64). Equal angles give false here but true on the right.
    return cosA > cosB;
}

int wrapIndex(int value, int m)
{
    // In C++ the remainder takes the sign of value, so -7 with m = 5 gives -2, which the loop
    // lifts to 3. m must be positive.
    int result = value % m;
    while (result < 0)
        result += m;
    return result;
}
