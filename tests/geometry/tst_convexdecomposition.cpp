/*
 * Tests the split of outlines into convex pieces from its parts up to the whole: merging
 * triangles, the polygon operations beneath it, then triangulate() and splitIntoConvexPolygons().
 * Fixed shapes are compared corner by corner, which also pins the starting corner and the order of
 * the pieces; larger outlines go to verifyTiling, which accepts any pieces that cover the outline.
 * The library holds single-precision coordinates, so expected points must survive narrowing to
 * float. Random outlines come from fixed seeds, so a failing round can be repeated.
 */
#include "convexdecomposition.h"
#include "convexmerging.h"
#include "decomppolygon.h"
#include "decomptriangle.h"
#include "earclipping.h"
#include "exactpredicates.h"
#include "indexedtrianglemesh.h"
#include "mergeslivers.h"
#include "randompolygons.h"
#include "testmain.h"
#include "tracererror.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using Points = QVector<QPointF>;
using Pieces = QList<GPolygonF>;

// Slots ending in _data fill the table for the slot of the same name, and QtTest calls that slot
// once for each row.
class TestConvexDecomposition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void merging_data();
    void merging();
    void mergingCountsPiecesBeyondMaxPolys();
    void sameMergingAsThePlainSweep_data();
    void sameMergingAsThePlainSweep();
    void meshPointsGroupCornersAsTheSortDoes_data();
    void meshPointsGroupCornersAsTheSortDoes();
    void addTriangleNeedsTwoSharedCorners();
    void convexityTest_data();
    void convexityTest();
    void parallelEdgesMerge_data();
    void parallelEdgesMerge();

    void tooFewPointsGiveNothing_data();
    void tooFewPointsGiveNothing();
    void decomposition_data();
    void decomposition();
    void triangulationOfTheSquare();
    void fractionalOutlineStaysInside();
    void repeatedVertexIsDropped_data();
    void repeatedVertexIsDropped();
    void zeroAreaOutlineGivesNoPieces();
    void untriangulableOutlineThrows_data();
    void untriangulableOutlineThrows();
    void foldedPieceThrows();
    void nearlyStraightCornerGivesNothingClockwise_data();
    void nearlyStraightCornerGivesNothingClockwise();
    void nearlyStraightVertexLeavesItsSliver_data();
    void nearlyStraightVertexLeavesItsSliver();
    void randomSimplePolygons_data();
    void randomSimplePolygons();
    void fractionalOutlinesDecompose_data();
    void fractionalOutlinesDecompose();
    void randomFractionalOutlines();
};

// Widening a float to double is exact, so the result shows precisely what the polygon holds.
// Expected values that float cannot hold would not match.
static Points points(const DecompPolygon &polygon)
{
    Points result;
    for (int i = 0; i < polygon.count; ++i)
        result.append(QPointF(polygon.x[i], polygon.y[i]));
    return result;
}

// Narrows the points itself and keeps their order. An empty list becomes a polygon of count 0,
// which the first row of the convexity test uses.
static DecompPolygon decompPolygon(const Points &points)
{
    std::vector<float> x, y;
    for (const QPointF &p : points) {
        x.push_back(float(p.x()));
        y.push_back(float(p.y()));
    }
    return DecompPolygon(x.data(), y.data(), points.size());
}

// Keeps the corner order and with it the winding; the library's merging works on counter-clockwise
// triangles.
static DecompTriangle decompTriangle(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return DecompTriangle(a.x(), a.y(), b.x(), b.y(), c.x(), c.y());
}

void TestConvexDecomposition::merging_data()
{
    QTest::addColumn<Points>("corners"); // three per triangle
    QTest::addColumn<QList<Points>>("pieces");

    // The triangles share (1,0) and (0,1), so the second adds its third corner (1,1) between those
    // two.
    QTest::newRow("two triangles make a square")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1),
                   QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}
        << QList<Points> {{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}};
    // The first triangle has no area because two corners coincide, so the piece consists of the
    // second one alone.
    QTest::newRow("triangles with equal corners are left out")
        << Points {QPointF(0, 0), QPointF(0, 0), QPointF(1, 1),
                   QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}
        << QList<Points> {{QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}};
    // Here the equal corners are the first and the last, the pair that a test of neighbours
    // without the wrap would miss.
    QTest::newRow("only equal corners")
        << Points {QPointF(2, 2), QPointF(1, 0), QPointF(2, 2)} << QList<Points>();
    // Touching at (1,0) gives no common edge, so both stay separate, in the order of the input.
    QTest::newRow("one shared corner is not enough")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1),
                   QPointF(1, 0), QPointF(2, 0), QPointF(2, 1)}
        << QList<Points> {{QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)},
                          {QPointF(1, 0), QPointF(2, 0), QPointF(2, 1)}};
    // Joined, the corners are (0,0), (1,0), (2,0), (0,1); the one at (1,0) does not turn and is
    // dropped after the merging.
    QTest::newRow("straight vertex is merged away")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1),
                   QPointF(1, 0), QPointF(2, 0), QPointF(0, 1)}
        << QList<Points> {{QPointF(0, 0), QPointF(2, 0), QPointF(0, 1)}};

    // The first piece grows to the eight-vertex limit, the rest is the second.
    Points fan;
    // Twelve corners at steps of 30 degrees, rounded to whole numbers. The fan around corner 0 has
    // ten triangles, and each one after the first adds a single corner.
    const int sides = 12;
    const auto corner = [](int k) {
        return QPointF(std::round(100 * std::cos(2 * M_PI * k / sides)),
                       std::round(100 * std::sin(2 * M_PI * k / sides)));
    };
    for (int i = 0; i < sides - 2; ++i)
        fan << corner(0) << corner(i + 1) << corner(i + 2);
    Points first;
    for (int k = 0; k < maxPieceVertices; ++k)
        first << corner(k);
    // The first piece holds corners 0 to 7 from six triangles. The other four give corner 0 and
    // corners 7 to 11, so both pieces contain the diagonal from 0 to 7.
    Points second {corner(0)};
    for (int k = maxPieceVertices - 1; k < sides; ++k)
        second << corner(k);
    QTest::newRow("convex fan of twelve") << fan << QList<Points> {first, second};
}

void TestConvexDecomposition::merging()
{
    QFETCH(Points, corners);
    QFETCH(QList<Points>, pieces);
    std::vector<DecompTriangle> triangles;
    // Takes the corners in threes, so a row's list must have a multiple of three entries.
    for (int i = 0; i < corners.size(); i += 3)
        triangles.push_back(decompTriangle(corners[i], corners[i + 1], corners[i + 2]));
    const int n = int(triangles.size());
    // A piece uses up at least one triangle, so as many slots as triangles are enough.
    std::vector<DecompPolygon> polys(n);
    const int count = mergeTrianglesToConvex(triangles.data(), n, polys.data(), n);
    // Compared first, because a mismatch ends the test before the loop can index past the expected
    // pieces.
    QCOMPARE(count, pieces.size());
    for (int i = 0; i < count; ++i)
        QCOMPARE(points(polys[i]), pieces[i]);
}

void TestConvexDecomposition::mergingCountsPiecesBeyondMaxPolys()
{
    const DecompTriangle triangles[]
        = {DecompTriangle(0, 0, 1, 0, 0, 1), DecompTriangle(5, 5, 6, 5, 5, 6),
           DecompTriangle(9, 9, 10, 9, 9, 10)};
    DecompPolygon polys[1];
    // With three separate triangles and room for one piece, the return value is still 3 while a
    // single slot is filled. A caller has to compare the count with its room before reading the
    // pieces.
    QCOMPARE(mergeTrianglesToConvex(triangles, 3, polys, 1), 3);
    QCOMPARE(points(polys[0]), Points({QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}));
    QCOMPARE(mergeTrianglesToConvex(triangles, 0, polys, 1), 0);
}

// The merging as first written: every triangle tried in two full sweeps for
// every piece. The library must build the same pieces in the same order.
static int plainMerging(const std::vector<DecompTriangle> &triangles, DecompPolygon *polys,
                        int maxPolys)
{
    const int n = int(triangles.size());
    std::vector<bool> used(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const DecompTriangle &t = triangles[size_t(i)];
        // Triangles with two equal corners are marked as used from the outset, so they can neither
        // start a piece nor join one.
        used[size_t(i)] = (t.x[0] == t.x[1] && t.y[0] == t.y[1])
            || (t.x[1] == t.x[2] && t.y[1] == t.y[2]) || (t.x[0] == t.x[2] && t.y[0] == t.y[2]);
    }
    int pieces = 0;
    for (;;) {
        // The lowest unused triangle starts the next piece, which fixes the order of the pieces.
        int start = 0;
        while (start < n && used[size_t(start)])
            ++start;
        if (start == n)
            return pieces;
        DecompPolygon piece(triangles[size_t(start)]);
        used[size_t(start)] = true;
        // A triangle refused in the first sweep may fit once others have joined, so the piece gets
        // a second look at the whole list.
        for (int attempt = 0; attempt < 2 * n; ++attempt) {
            const int index = attempt % n;
            if (used[size_t(index)])
                continue;
            // addTriangle leaves the piece as it is and returns a new polygon, or null when the
            // triangle does not fit. The pointer owns that polygon, so refused candidates are
            // freed here.
            const std::unique_ptr<DecompPolygon> grown(piece.addTriangle(triangles[size_t(index)]));
            // A refused triangle stays unused and is available to later pieces. The limit applies
            // to the count before straight vertices are removed.
            if (grown && grown->count <= maxPieceVertices && grown->isConvex()) {
                piece.set(*grown);
                used[size_t(index)] = true;
            }
        }
        // While there is room, a piece is simplified and stored, and counts only if it keeps more
        // than two vertices. Beyond the room it is counted without being simplified.
        if (pieces < maxPolys) {
            piece.mergeParallelEdges(parallelEdgeTolerance);
            if (piece.count > 2)
                polys[pieces++].set(piece);
        } else {
            ++pieces;
        }
    }
}

// Exact comparison from the same starting corner, so a rotated copy of the same piece differs. The
// counts come first, which keeps std::equal within both arrays.
static bool isIdentical(const DecompPolygon &l, const DecompPolygon &r)
{
    return l.count == r.count && std::equal(l.x, l.x + l.count, r.x)
        && std::equal(l.y, l.y + l.count, r.y);
}

void TestConvexDecomposition::sameMergingAsThePlainSweep_data()
{
    QTest::addColumn<double>("grid");
    QTest::addColumn<bool>("collinearRuns");
    QTest::addColumn<bool>("shuffled");
    QTest::addColumn<bool>("shortOfRoom");
    QTest::newRow("integer grid") << 1.0 << false << false << false;
    QTest::newRow("half-pixel grid with runs") << 0.5 << true << false << false;
    // Out of order, a piece reaches triangles that the first sweep passed.
    QTest::newRow("shuffled") << 0.5 << true << true << false;
    // Both counts must agree here as well, although the later pieces have no slot to go to.
    QTest::newRow("room for half the pieces") << 1.0 << false << true << true;
}

void TestConvexDecomposition::sameMergingAsThePlainSweep()
{
    QFETCH(double, grid);
    QFETCH(bool, collinearRuns);
    QFETCH(bool, shuffled);
    QFETCH(bool, shortOfRoom);
    // The seed depends on grid and runs alone: 100 for the integer rows and 51 for the half-pixel
    // ones. The shuffled row therefore sees the same outlines as the row with runs, in another
    // triangle order.
    RandomPolygons random(quint32(grid * 100) + collinearRuns);
    // Shuffling draws from a generator of its own, so it does not change which outlines follow.
    QRandomGenerator order(11);
    for (int round = 0; round < 150; ++round) {
        // Outlines of 3 to 92 base vertices, a convex one every seventh round starting with the
        // first.
        const QList<TriangleF> mesh
            = triangulate(random.next(3 + round % 90, grid, round % 7 == 0, collinearRuns));
        std::vector<DecompTriangle> triangles;
        for (const TriangleF &t : mesh)
            triangles.push_back(decompTriangle(t.point(0), t.point(1), t.point(2)));
        if (shuffled) {
            // Walks down from the end and swaps each entry with a random one at or before it, so
            // every order can come up.
            for (int i = int(triangles.size()) - 1; i > 0; --i)
                std::swap(triangles[size_t(i)], triangles[size_t(order.bounded(i + 1))]);
        }
        const int n = int(triangles.size());
        // With fewer than four triangles a quarter rounds down to no room, which leaves counting
        // alone. The arrays keep n slots in both cases.
        const int room = shortOfRoom ? n / 4 : n;
        std::vector<DecompPolygon> fast(static_cast<size_t>(n)), plain(static_cast<size_t>(n));
        const int count = mergeTrianglesToConvex(triangles.data(), n, fast.data(), room);
        QCOMPARE(count, plainMerging(triangles, plain.data(), room));
        // Slots past the smaller of count and room were not filled and hold nothing to compare.
        for (int i = 0; i < std::min(count, room); ++i)
            QVERIFY2(isIdentical(fast[size_t(i)], plain[size_t(i)]),
                     qPrintable(QStringLiteral("round %1, piece %2").arg(round).arg(i)));
    }
}

enum class MeshOutline { IntegerGrid, HalfPixelRuns, Fractional, Pinched };
// Lets the enum be a column of the test table, which needs a registered type.
Q_DECLARE_METATYPE(MeshOutline)

void TestConvexDecomposition::meshPointsGroupCornersAsTheSortDoes_data()
{
    QTest::addColumn<MeshOutline>("kind");
    QTest::newRow("integer grid") << MeshOutline::IntegerGrid;
    QTest::newRow("half-pixel grid with runs") << MeshOutline::HalfPixelRuns;
    QTest::newRow("fractional") << MeshOutline::Fractional;
    // The shared corner comes twice in the outline and once in the mesh.
    QTest::newRow("two loops through one corner") << MeshOutline::Pinched;
}

// The ring turned to start at its vertex of least (or greatest) x, moved
// there to the origin.
static GPolygonF startingAtOrigin(const GPolygonF &ring, bool least)
{
    // Of several vertices with the same extreme x, the first is taken.
    int start = 0;
    for (int i = 1; i < ring.size(); ++i) {
        if (least ? ring[i].x() < ring[start].x() : ring[i].x() > ring[start].x())
            start = i;
    }
    // Turning and shifting keep the winding. With the least x at the origin the ring lies at x >=
    // 0, with the greatest at x <= 0.
    GPolygonF moved;
    for (int i = 0; i < ring.size(); ++i)
        moved.append(ring[(start + i) % ring.size()] - ring[start]);
    return moved;
}

static GPolygonF meshOutline(MeshOutline kind, RandomPolygons &random, int round)
{
    // Sizes from 3 to 62 vertices, repeating after sixty rounds.
    const int vertices = 3 + round % 60;
    switch (kind) {
    case MeshOutline::IntegerGrid:
        return random.next(vertices, 1.0, false, false);
    case MeshOutline::HalfPixelRuns:
        return random.next(vertices, 0.5, false, true);
    case MeshOutline::Fractional:
        return random.nextFractional(vertices, 40, 0.3);
    case MeshOutline::Pinched:
        // One loop lies right of the origin and the other left of it, so they meet there without
        // overlapping. The joined list has twice the vertices, with (0,0) at the start of each
        // half.
        return startingAtOrigin(random.nextFractional(vertices, 40, 0.3), true)
            + startingAtOrigin(random.nextFractional(vertices, 40, 0.3), false);
    }
    return {};
}

// The counter-clockwise clipping triangles of a counter-clockwise outline,
// as the decomposition hands them to the mesh.
static std::vector<DecompTriangle> clippedTriangles(const GPolygonF &outline)
{
    std::vector<float> x, y;
    // The clipping takes its outline clockwise and returns counter-clockwise triangles, hence the
    // reversal.
    for (const QPointF &p : outline.reversed()) {
        x.push_back(float(p.x()));
        y.push_back(float(p.y()));
    }
    // One slot per corner is more than enough, as an outline of n corners gives at most n - 2
    // triangles.
    std::vector<DecompTriangle> triangles(x.size());
    const int count = triangulateSimplePolygon(x.data(), y.data(), int(x.size()), triangles.data());
    // A negative count reports failure; it becomes an empty list, which the calling test skips.
    triangles.resize(size_t(std::max(count, 0)));
    // Takes out the triangles that are flat or clockwise, so that those left have a strictly
    // positive orientation.
    triangles.erase(std::remove_if(triangles.begin(), triangles.end(),
                                   [](const DecompTriangle &t) {
                                       return orientationSign(QPointF(t.x[0], t.y[0]),
                                                              QPointF(t.x[1], t.y[1]),
                                                              QPointF(t.x[2], t.y[2]))
                                           <= 0;
                                   }),
                    triangles.end());
    return triangles;
}

// The exact mesh numbers the corners by point, and the merging groups them
// by those numbers instead of sorting them: the pieces must be the same.
void TestConvexDecomposition::meshPointsGroupCornersAsTheSortDoes()
{
    QFETCH(MeshOutline, kind);
    // Each kind has its own seed, from 31 to 34.
    RandomPolygons random(quint32(kind) + 31);
    int merged = 0;
    for (int round = 0; round < 120; ++round) {
        const std::vector<DecompTriangle> clipped
            = clippedTriangles(meshOutline(kind, random, round));
        if (clipped.empty())
            continue;
        IndexedTriangleMesh mesh(clipped.data(), int(clipped.size()));
        // The numbers stand for points just when the mesh is exact, so the comparison below rests
        // on this.
        QVERIFY(mesh.isExact());
        // Flipping comes before the triangles are read, so both merges get the refined triangles
        // and numbers that belong to them.
        mesh.flipToDelaunay();
        CornerPoints points;
        const std::vector<DecompTriangle> refined = mesh.decompTriangles(points.pointOf);
        points.count = mesh.pointCount();
        const int n = int(refined.size());
        // Both calls get the same triangles and differ only in the corner numbers passed along.
        // The offsets and both coordinate arrays must then agree entirely, piece order included.
        const ConvexPieces grouped = mergeIntoConvexPieces(refined.data(), n, points);
        const ConvexPieces sorted = mergeIntoConvexPieces(refined.data(), n);
        QVERIFY2(grouped.start == sorted.start && grouped.x == sorted.x && grouped.y == sorted.y,
                 qPrintable(QStringLiteral("round %1").arg(round)));
        ++merged;
    }
    // Rounds without triangles are skipped, so at least 101 of the 120 must have been compared;
    // otherwise the test could pass with next to nothing checked.
    QVERIFY(merged > 100);
}

void TestConvexDecomposition::addTriangleNeedsTwoSharedCorners()
{
    const DecompPolygon square
        = decompPolygon({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)});
    // Only (1,0) is shared, so there is no common edge to join along and the result is null. An
    // empty polygon refuses the triangle for the same reason.
    QVERIFY(!square.addTriangle(DecompTriangle(1, 0, 2, 0, 2, 2)));
    QVERIFY(!DecompPolygon().addTriangle(DecompTriangle(1, 0, 2, 0, 2, 2)));
    // The closing edge takes the tip at the end.
    std::unique_ptr<DecompPolygon> grown(square.addTriangle(DecompTriangle(0, 0, 0, 1, -1, 0.5f)));
    QVERIFY(grown);
    QCOMPARE(
        points(*grown),
        Points({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1), QPointF(-1, 0.5)}));
    // Here the shared edge, (1,0) to (1,1), lies within the list, so the tip goes between its
    // ends. The square is const and still has four corners; reset frees the polygon grown before.
    grown.reset(square.addTriangle(DecompTriangle(1, 0, 2, 0.5f, 1, 1)));
    QCOMPARE(points(*grown),
             Points({QPointF(0, 0), QPointF(1, 0), QPointF(2, 0.5), QPointF(1, 1), QPointF(0, 1)}));
}

void TestConvexDecomposition::convexityTest_data()
{
    QTest::addColumn<Points>("polygon");
    QTest::addColumn<bool>("convex");
    // Having no corner that turns the wrong way is enough, so a polygon without points counts as
    // convex.
    QTest::newRow("empty") << Points() << true;
    QTest::newRow("counter-clockwise square")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)} << true;
    QTest::newRow("clockwise square")
        << Points {QPointF(0, 1), QPointF(1, 1), QPointF(1, 0), QPointF(0, 0)} << true;
    // A turn of zero at (1,0) is treated like a left turn, which agrees with the other corners.
    QTest::newRow("straight vertex counter-clockwise")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(0, 1)} << true;
    // The same shape backwards turns right everywhere but at (1,0). As zero counts as left, the
    // directions are mixed and the answer is false.
    QTest::newRow("straight vertex clockwise")
        << Points {QPointF(0, 1), QPointF(2, 0), QPointF(1, 0), QPointF(0, 0)} << false;
    // The corner (1, 0.5) turns right while the others turn left.
    QTest::newRow("reflex vertex")
        << Points {QPointF(0, 0), QPointF(2, 0), QPointF(1, 0.5), QPointF(2, 2), QPointF(0, 2)}
        << false;
}

void TestConvexDecomposition::convexityTest()
{
    QFETCH(Points, polygon);
    QFETCH(bool, convex);
    QCOMPARE(decompPolygon(polygon).isConvex(), convex);
}

// The counter-clockwise quadrilateral (0, 0), (100, 0), then on from there
// turned left by the given degrees, (0, 100): its second vertex turns by
// exactly that angle.
static Points turnedQuadrilateral(double degrees)
{
    // For 1.99 degrees the third vertex is near (199.94, 3.47). The edges on both sides of (100,0)
    // are 100 long, so neither is short enough to blur the angle.
    const double turn = qDegreesToRadians(degrees);
    // Narrowed as the library narrows, so the points compare equal after.
    const QPointF turned(float(100 + 100 * std::cos(turn)), float(100 * std::sin(turn)));
    return {QPointF(0, 0), QPointF(100, 0), turned, QPointF(0, 100)};
}

void TestConvexDecomposition::parallelEdgesMerge_data()
{
    QTest::addColumn<Points>("polygon");
    QTest::addColumn<Points>("merged");
    // Dropping both copies would cut the square down to a triangle.
    QTest::newRow("repeated vertex loses only the repeat")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    QTest::newRow("three copies keep one")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 0),
                   QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    // The list is a ring, so the last and first points are neighbours. The copy at the start
    // stays, and the result begins where the input did.
    QTest::newRow("copies across the closing edge")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1), QPointF(0, 0)}
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    // The copy that stays turns from the point before the run.
    QTest::newRow("repeated straight vertex goes")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 0), QPointF(2, 0), QPointF(0, 1)}
        << Points {QPointF(0, 0), QPointF(2, 0), QPointF(0, 1)};
    // The edges slope by atan(0.01) either way, a turn of about 1.15 degrees to the right: the
    // size of the turn counts, not its side.
    QTest::newRow("turn below two degrees")
        << Points {QPointF(0, 0), QPointF(50, 0.5), QPointF(100, 0), QPointF(100, 100)}
        << Points {QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)};
    // A height of 2 over 50 gives about 2.3 degrees on either side, 4.6 in total.
    QTest::newRow("turn above two degrees stays")
        << Points {QPointF(0, 0), QPointF(50, 2), QPointF(100, 0), QPointF(100, 100)}
        << Points {QPointF(0, 0), QPointF(50, 2), QPointF(100, 0), QPointF(100, 100)};
    // This row and the next bracket the tolerance within a hundredth of a degree on each side, so
    // even a small change of it shows.
    const Points below = turnedQuadrilateral(1.99);
    QTest::newRow("turn just below the tolerance")
        << below << Points {below[0], below[2], below[3]};
    const Points above = turnedQuadrilateral(2.01);
    QTest::newRow("turn just above the tolerance stays") << above << above;
    // At (2,0) the path reverses and its cross product is zero, as on a straight line. The
    // direction has to be looked at too, or the corner would be taken for straight.
    QTest::newRow("doubling back stays")
        << Points {QPointF(0, 0), QPointF(2, 0), QPointF(1, 0), QPointF(1, 1)}
        << Points {QPointF(0, 0), QPointF(2, 0), QPointF(1, 0), QPointF(1, 1)};
    // The middle vertex is perfectly straight, but taking it out would leave two points and no
    // polygon.
    QTest::newRow("three vertices are never reduced")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(2, 0)}
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(2, 0)};
}

void TestConvexDecomposition::parallelEdgesMerge()
{
    QFETCH(Points, polygon);
    QFETCH(Points, merged);
    DecompPolygon decomp = decompPolygon(polygon);
    // Works in place, so the polygon has to be a copy that can be changed.
    decomp.mergeParallelEdges(parallelEdgeTolerance);
    QCOMPARE(points(decomp), merged);
}

void TestConvexDecomposition::tooFewPointsGiveNothing_data()
{
    QTest::addColumn<Points>("polygon");
    QTest::newRow("empty") << Points();
    QTest::newRow("one point") << Points {QPointF(1, 1)};
    QTest::newRow("two points") << Points {QPointF(1, 1), QPointF(2, 3)};
    // Three entries pass a plain test of the size; one goes as a repeat and two are left.
    QTest::newRow("three points, two of them one")
        << Points {QPointF(1, 1), QPointF(2, 3), QPointF(1, 1)};
}

void TestConvexDecomposition::tooFewPointsGiveNothing()
{
    QFETCH(Points, polygon);
    // Too few points are no error: both functions return an empty list instead of throwing.
    QVERIFY(triangulate(GPolygonF(polygon)).isEmpty());
    QVERIFY(splitIntoConvexPolygons(GPolygonF(polygon)).isEmpty());
}

// Lets the rows below write their expected pieces as nested brace lists.
static Pieces pieces(const QList<Points> &list)
{
    Pieces result;
    for (const Points &p : list)
        result.append(GPolygonF(p));
    return result;
}

void TestConvexDecomposition::decomposition_data()
{
    QTest::addColumn<Points>("outline");
    QTest::addColumn<Pieces>("expected");

    // The expected lists start where the library starts. This square begins at (0,1) and the
    // clockwise one at (0,0), so a change in clipping order alters these rows even if the shapes
    // stay right.
    QTest::newRow("counter-clockwise square")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}
        << pieces({{QPointF(0, 1), QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)}});
    QTest::newRow("clockwise square")
        << Points {QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)}
        << pieces({{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}});
    // The vertex at (1,0) is straight, so the piece has four corners instead of five.
    QTest::newRow("point in the middle of a side")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(2, 1), QPointF(0, 1)}
        << pieces({{QPointF(2, 0), QPointF(2, 1), QPointF(0, 1), QPointF(0, 0)}});
    QTest::newRow("last point repeats the first")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1), QPointF(0, 0)}
        << pieces({{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}});
    // Both loops are clockwise and meet at (0,0). In the second, (0,0), (1,-1) and (2,-2) lie on
    // one line, so the way from (0,0) to (1,-1) encloses nothing and the piece is the triangle
    // beyond it.
    QTest::newRow("loops touching at a corner")
        << Points {QPointF(0, 0), QPointF(-4, 0), QPointF(-4, 4), QPointF(0, 4),
                   QPointF(0, 0), QPointF(1, -1), QPointF(2, -1), QPointF(2, -2)}
        << pieces({{QPointF(0, 0), QPointF(0, 4), QPointF(-4, 4), QPointF(-4, 0)},
                   {QPointF(2, -1), QPointF(1, -1), QPointF(2, -2)}});
}

void TestConvexDecomposition::decomposition()
{
    QFETCH(Points, outline);
    QFETCH(Pieces, expected);
    // Compares whole lists, so the number of pieces, their order and their first corners all have
    // to match.
    QCOMPARE(splitIntoConvexPolygons(GPolygonF(outline)), expected);
}

void TestConvexDecomposition::triangulationOfTheSquare()
{
    const GPolygonF square(Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)});
    // Cut along the diagonal from (0,0) to (1,1), with both triangles counter-clockwise.
    QCOMPARE(triangulate(square),
             QList<TriangleF>({TriangleF(QPointF(0, 1), QPointF(0, 0), QPointF(1, 1)),
                               TriangleF(QPointF(1, 0), QPointF(1, 1), QPointF(0, 0))}));
    // Given clockwise, the same square is cut along the other diagonal, from (1,0) to (0,1). The
    // triangles are counter-clockwise all the same.
    const GPolygonF clockwise(Points {QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)});
    QCOMPARE(triangulate(clockwise),
             QList<TriangleF>({TriangleF(QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)),
                               TriangleF(QPointF(1, 1), QPointF(0, 1), QPointF(1, 0))}));
}

// The areas are signed and simply added: an overlap counts twice and a clockwise piece subtracts.
static double piecesArea(const Pieces &list)
{
    double sum = 0;
    for (const GPolygonF &piece : list)
        sum += RandomPolygons::exactArea(piece);
    return sum;
}

void TestConvexDecomposition::fractionalOutlineStaysInside()
{
    // The in-circle test on truncated coordinates flipped a non-convex
    // quadrilateral here, and the pieces covered 9.125.
    const GPolygonF outline(
        Points {QPointF(2.5, 1.5), QPointF(0.5, 0.5), QPointF(0, 1), QPointF(3.5, -5)});
    // Checks the fixture itself first: the coordinates are multiples of a half, so its area comes
    // out without rounding.
    QCOMPARE(RandomPolygons::exactArea(outline), 7.625);
    const Pieces result = splitIntoConvexPolygons(outline);
    QCOMPARE(piecesArea(result), 7.625);
}

void TestConvexDecomposition::repeatedVertexIsDropped_data()
{
    QTest::addColumn<Points>("outline");
    QTest::newRow("vertex dragged onto its neighbour")
        << Points {QPointF(0, 0), QPointF(2, 0), QPointF(2, 0), QPointF(2, 2), QPointF(0, 2)};
    // The second copy is 0.0005 away from the first, so comparing for equality would keep both.
    QTest::newRow("vertex within the tolerance") << Points {
        QPointF(0, 0), QPointF(2, 0), QPointF(2.0004, 0.0003), QPointF(2, 2), QPointF(0, 2)};
    QTest::newRow("three copies") << Points {QPointF(0, 0), QPointF(2, 0), QPointF(2, 0),
                                             QPointF(2, 0), QPointF(2, 2), QPointF(0, 2)};
    // Two copies at the end meet one at the start, so repeats have to be found across the closing
    // edge as well.
    QTest::newRow("first and last") << Points {QPointF(0, 0), QPointF(2, 0), QPointF(2, 2),
                                               QPointF(0, 2), QPointF(0, 0), QPointF(0, 0)};
}

void TestConvexDecomposition::repeatedVertexIsDropped()
{
    QFETCH(Points, outline);
    const Pieces result = splitIntoConvexPolygons(GPolygonF(outline));
    QCOMPARE(result.size(), 1);
    // Whichever of the two near copies stays, the corner is off by at most 0.0005, which changes
    // the area of 4 by less than the margin.
    QVERIFY(qAbs(piecesArea(result) - 4) < 1e-3);
    QVERIFY(result.first().isCounterClockwise());
}

void TestConvexDecomposition::zeroAreaOutlineGivesNoPieces()
{
    // Four distinct points on one line: dropping repeats does not shorten the list, so the missing
    // area has to be noticed. The answer is an empty list, not an error.
    const GPolygonF line(Points {QPointF(0, 0), QPointF(1, 1), QPointF(2, 2), QPointF(3, 3)});
    QVERIFY(splitIntoConvexPolygons(line).isEmpty());
    QVERIFY(triangulate(line).isEmpty());
}

void TestConvexDecomposition::untriangulableOutlineThrows_data()
{
    QTest::addColumn<Points>("outline");
    // The two loops cancel to a signed area of zero, just like the straight line in the test
    // above, yet this outline has to throw.
    QTest::newRow("bow-tie") << Points {QPointF(0, 0), QPointF(0, 2), QPointF(4, 0), QPointF(4, 2)};
    // The bend unbalances the loops and leaves a signed area of -1, so this row does not depend on
    // the area being zero.
    QTest::newRow("bow-tie with a bent side")
        << Points {QPointF(0, 0), QPointF(0, 2), QPointF(2, 1.5), QPointF(4, 0), QPointF(4, 2)};
    // Split at the crossing, both loops triangulate; as they wind opposite
    // ways their pieces would cover 28 of an outline of area 20.
    QTest::newRow("figure-eight") << Points {QPointF(0, 0),   QPointF(-4, 4), QPointF(-6, 0),
                                             QPointF(-4, -4), QPointF(0, 0),  QPointF(2, 2),
                                             QPointF(2, -2)};
    // Runs back over itself; gave the flat piece (10,0), (0,0), (5,0).
    QTest::newRow("overlapping with a collinear loop")
        << Points {QPointF(0, 0), QPointF(0, 0),  QPointF(8, 2), QPointF(10, 0), QPointF(5, 0),
                   QPointF(0, 0), QPointF(10, 0), QPointF(8, 2), QPointF(0, 0)};
}

void TestConvexDecomposition::untriangulableOutlineThrows()
{
    QFETCH(Points, outline);
    // Each outline is tried in both directions, as the winding decides which corners are clipped
    // first.
    for (const GPolygonF &polygon : {GPolygonF(outline), GPolygonF(outline).reversed()}) {
        // Written out by hand because the message is compared; QVERIFY_EXCEPTION_THROWN looks at
        // the type alone.
        try {
            splitIntoConvexPolygons(polygon);
            QFAIL("no error");
        } catch (const TracerError &error) {
            QCOMPARE(error.toString(), QStringLiteral("Incomplete triangulation"));
        }
        QVERIFY_EXCEPTION_THROWN(triangulate(polygon), TracerError);
    }
}

void TestConvexDecomposition::foldedPieceThrows()
{
    // The outline runs around part of itself twice, so the triangles' areas
    // add up, but merging the overlapping ones folded the piece (0,0), (5,0),
    // (3,0), (15,15), (13,15).
    const Points outline {QPointF(5, 0),   QPointF(15, 15), QPointF(11, 2), QPointF(15, 15),
                          QPointF(14, 7),  QPointF(15, 15), QPointF(15, 2), QPointF(15, 15),
                          QPointF(3, 0),   QPointF(0, 0),   QPointF(5, 0),  QPointF(15, 15),
                          QPointF(0, 0),   QPointF(15, 15), QPointF(0, 0),  QPointF(4, 0),
                          QPointF(15, 15), QPointF(0, 0),   QPointF(4, 0),  QPointF(15, 15),
                          QPointF(13, 15), QPointF(0, 0)};
    // Adding up areas cannot reveal this outline, so the pieces themselves have to be looked at.
    // The error's type is enough here; its message is not compared.
    QVERIFY_EXCEPTION_THROWN(splitIntoConvexPolygons(GPolygonF(outline)), TracerError);
}

void TestConvexDecomposition::nearlyStraightCornerGivesNothingClockwise_data()
{
    QTest::addColumn<Points>("outline");
    // Single precision takes the corners at (1, y) for straight.
    QTest::newRow("sliver") << Points {QPointF(0, 0), QPointF(0.00390625, 0),
                                       QPointF(1, 8.828180325246348e-44), QPointF(-0.0, 0)};
    QTest::newRow("sliver of four corners")
        << Points {QPointF(0, 0), QPointF(0.00390625, 0), QPointF(1, 8.267660939516421e-44),
                   QPointF(-0.0, 8.828180325246348e-44), QPointF(-0.0, 0)};
}

void TestConvexDecomposition::nearlyStraightCornerGivesNothingClockwise()
{
    QFETCH(Points, outline);
    for (const GPolygonF &polygon : {GPolygonF(outline), GPolygonF(outline).reversed()}) {
        // At most one triangle, so no flip re-winds it.
        for (const TriangleF &t : triangulate(polygon))
            QCOMPARE(orientationSign(t.point(0), t.point(1), t.point(2)), 1);
        // An error is an accepted answer for such thin outlines; a flat or clockwise piece is not.
        try {
            for (const GPolygonF &piece : splitIntoConvexPolygons(polygon))
                QVERIFY(RandomPolygons::exactArea(piece) > 0);
        } catch (const TracerError &) {
        }
    }
}

void TestConvexDecomposition::nearlyStraightVertexLeavesItsSliver_data()
{
    QTest::addColumn<Points>("outline");
    QTest::addColumn<int>("corners");
    // The area that the dropped vertex cuts off, which the pieces then lack.
    QTest::addColumn<double>("sliver");
    // The bottom bends by 2 atan(0.01), about 1.15 degrees, at (100, -1).
    QTest::newRow("three vertices nearly on a line lose the middle one")
        << Points {QPointF(0, 0), QPointF(100, -1), QPointF(200, 0), QPointF(200, 100),
                   QPointF(0, 100)}
        << 4 << 100.0;
    const Points below = turnedQuadrilateral(1.99);
    // The lost triangle is the one at the dropped vertex, about 100 * 3.47 / 2 = 173.6. Just above
    // the tolerance, the next row keeps its four corners and loses nothing.
    QTest::newRow("turn just below the tolerance")
        << below << 3 << RandomPolygons::exactArea(QPolygonF({below[0], below[1], below[2]}));
    QTest::newRow("turn just above the tolerance") << turnedQuadrilateral(2.01) << 4 << 0.0;
}

void TestConvexDecomposition::nearlyStraightVertexLeavesItsSliver()
{
    QFETCH(Points, outline);
    QFETCH(int, corners);
    QFETCH(double, sliver);
    const Pieces result = splitIntoConvexPolygons(GPolygonF(outline));
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.first().size(), corners);
    // Positive when the pieces cover less than the outline.
    const double shortfall = RandomPolygons::exactArea(outline) - piecesArea(result);
    QVERIFY2(qAbs(shortfall - sliver) <= 1e-3, qPrintable(QString::number(shortfall)));
    // Checks mergeSliverArea against a known loss: the random tests use it as their bound, so it
    // must not come out below the real shortfall.
    QVERIFY(shortfall <= mergeSliverArea(result, outline) + 1e-3);
}

void TestConvexDecomposition::randomSimplePolygons_data()
{
    QTest::addColumn<double>("grid");
    QTest::addColumn<bool>("convex");
    QTest::addColumn<bool>("collinearRuns");
    QTest::addColumn<bool>("clockwise");
    // Sixteen rows, one for each combination of the four settings.
    for (const double grid : {1.0, 0.5}) {
        for (const bool convex : {false, true}) {
            for (const bool runs : {false, true}) {
                for (const bool clockwise : {false, true}) {
                    QTest::addRow("%s grid, %s%s, %s", grid == 1.0 ? "integer" : "half-pixel",
                                  convex ? "convex" : "concave", runs ? " with runs" : "",
                                  clockwise ? "clockwise" : "counter-clockwise")
                        << grid << convex << runs << clockwise;
                }
            }
        }
    }
}

static bool isConvexCounterClockwise(const GPolygonF &piece)
{
    const int n = piece.size();
    for (int i = 0; i < n; ++i) {
        const QPointF &a = piece[(i + n - 1) % n], &b = piece[i], &c = piece[(i + 1) % n];
        // The cross product of the edges meeting at b, in double precision. Zero is allowed, so a
        // corner that is straight does not fail the piece.
        if ((b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x()) < 0)
            return false;
    }
    // Corners that all lie on one line can pass the loop with turns of zero, so the winding is
    // asked for separately.
    return piece.isCounterClockwise();
}

// Convex counter-clockwise pieces of three to eight corners of the outline,
// each centred inside it. Pieces inside the outline whose areas add up to it
// cannot overlap; they fall short of it by at most the slivers of removed
// vertices.
static void verifyTiling(const GPolygonF &outline, const Pieces &result, int round)
{
    // A failing check returns from this helper alone, not from the test. Callers therefore ask
    // QTest::currentTestFailed() afterwards, or they would go on with the next outline.
    QVERIFY(!result.isEmpty());
    for (const GPolygonF &piece : result) {
        QVERIFY2(piece.size() >= 3 && piece.size() <= maxPieceVertices,
                 qPrintable(QString::number(piece.size())));
        QVERIFY(isConvexCounterClockwise(piece));
        // The mean of the corners lies within a convex piece. A piece that fills a notch has its
        // corners on the outline but this point outside it.
        QPointF centre;
        for (const QPointF &p : piece)
            centre += p / piece.size();
        QVERIFY(RandomPolygons::contains(outline, centre));
        for (const QPointF &p : piece)
            QVERIFY(outline.contains(p));
    }
    // The outline has to be counter-clockwise, as its area also scales the margins below and must
    // be positive.
    const double area = RandomPolygons::exactArea(outline);
    const double shortfall = area - piecesArea(result);
    const double slivers = mergeSliverArea(result, outline);
    // With an area of 1000 the pieces may exceed it by 0.001 for rounding, and fall short by the
    // slivers plus 0.001. More than that means an overlap or a gap.
    QVERIFY2(shortfall >= -1e-6 * area && shortfall <= slivers + 1e-6 * area,
             qPrintable(QStringLiteral("round %1: %2 against %3, slivers %4")
                            .arg(round)
                            .arg(piecesArea(result))
                            .arg(area)
                            .arg(slivers)));
}

void TestConvexDecomposition::randomSimplePolygons()
{
    QFETCH(double, grid);
    QFETCH(bool, convex);
    QFETCH(bool, collinearRuns);
    QFETCH(bool, clockwise);

    // The seed for the integer grid with convex outlines and runs is 1000 + 10 + 1 = 1011. The
    // winding is left out, so both directions are tested on the same outlines.
    RandomPolygons random(quint32(grid * 1000) + convex * 10 + collinearRuns);
    for (int round = 0; round < 150; ++round) {
        const GPolygonF generated = random.next(3 + round % 30, grid, convex, collinearRuns);
        const GPolygonF outline = clockwise ? generated.reversed() : generated;
        // The pieces come out counter-clockwise for either input, so they are compared with the
        // generated outline, not with the reversed one.
        verifyTiling(generated, splitIntoConvexPolygons(outline), round);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestConvexDecomposition::fractionalOutlinesDecompose_data()
{
    QTest::addColumn<GPolygonF>("outline");
    QFile fixtures(QFINDTESTDATA("data/fractional-outlines.txt"));
    QVERIFY(fixtures.open(QIODevice::ReadOnly | QIODevice::Text));
    int row = 0;
    while (!fixtures.atEnd()) {
        // A line holds one outline as x and y in turn, separated by spaces; lines starting with #
        // are notes.
        const QStringList values
            = QString::fromLatin1(fixtures.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (values.isEmpty() || values.first().startsWith(QLatin1Char('#')))
            continue;
        // Nine digits name a float exactly; the floats are the fixture.
        GPolygonF outline;
        // Reads pairs, so a last value without a partner is left out.
        for (int i = 0; i + 1 < values.size(); i += 2)
            outline.append(QPointF(values.at(i).toFloat(), values.at(i + 1).toFloat()));
        QTest::addRow("fixture %d, %d vertices", ++row, int(outline.size())) << outline;
    }
    // A file without outlines would leave the test with no rows, so that is a failure here.
    QVERIFY(row > 0);
}

void TestConvexDecomposition::fractionalOutlinesDecompose()
{
    QFETCH(GPolygonF, outline);
    // The fixtures have to be simple outlines, or a failed triangulation would say nothing about
    // the ear test.
    QVERIFY(RandomPolygons::isSimple(outline));
    // The single-precision ear test lets an ear through that holds a corner
    // a fraction of a pixel from its diagonal, and then runs out of ears.
    const DecompPolygon clockwise = decompPolygon(outline.toClockwise());
    std::vector<DecompTriangle> triangles(size_t(clockwise.count));
    // Keeps the fixtures meaningful: an outline that this function managed would no longer reach
    // the exact fallback tested below.
    QCOMPARE(triangulatePolygon(clockwise.x, clockwise.y, clockwise.count, triangles.data()), -1);

    const int exact
        = triangulateSimplePolygon(clockwise.x, clockwise.y, clockwise.count, triangles.data());
    // A simple polygon of n corners splits into n - 2 triangles, so a smaller count would mean a
    // part left out.
    QCOMPARE(exact, clockwise.count - 2);
    double twiceArea = 0;
    for (int i = 0; i < exact; ++i) {
        const DecompTriangle &t = triangles[size_t(i)];
        const QPointF a(t.x[0], t.y[0]), b(t.x[1], t.y[1]), c(t.x[2], t.y[2]);
        // Flat triangles are accepted, clockwise ones are not. With no negative areas in the sum,
        // an overlap cannot be hidden by a triangle that subtracts.
        QVERIFY(orientationSign(a, b, c) >= 0);
        twiceArea += (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    }
    QCOMPARE(twiceArea / 2, RandomPolygons::exactArea(outline));

    verifyTiling(outline, splitIntoConvexPolygons(outline), 0);
    if (QTest::currentTestFailed())
        return;
    // The reversed outline is checked against the original, because verifyTiling needs a
    // counter-clockwise reference.
    verifyTiling(outline, splitIntoConvexPolygons(outline.reversed()), 0);

    // The library's one-call decomposition falls back the same way.
    DecompPolygon whole = decompPolygon(outline);
    std::vector<DecompPolygon> pieces(size_t(whole.count));
    const int count = whole.splitConvex(pieces.data(), whole.count);
    // The upper bound keeps the loop below within the array, as a count may exceed the room given.
    QVERIFY(count > 0 && count <= whole.count);
    // Single precision cannot tell the area of the thinnest of these pieces.
    for (int i = 0; i < count; ++i) {
        QVERIFY(pieces[size_t(i)].isConvex());
        // Measured in double from the stored corners, where even the thinnest piece must keep a
        // positive area.
        QVERIFY(RandomPolygons::exactArea(points(pieces[size_t(i)])) > 0);
    }
}

void TestConvexDecomposition::randomFractionalOutlines()
{
    RandomPolygons random(20);
    for (int round = 0; round < 120; ++round) {
        // Between 50 and 149 corners on a ring of radius 18 to 20. A circumference of about 126
        // leaves them roughly one unit apart on average, which gives many shallow corners close to
        // each other.
        const GPolygonF outline = random.nextFractional(50 + round % 100, 20, 0.9);
        verifyTiling(outline, splitIntoConvexPolygons(outline), round);
        // Stops at the first outline that fails, so the round it names is the one to look at.
        if (QTest::currentTestFailed())
            return;
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestConvexDecomposition)
#include "tst_convexdecomposition.moc"
