/*
 * Checks triangulation by ear clipping: the corner order of DecompTriangle, its inside test,
 * isEar, splitAtPinchPoint and the triangulating functions. Tables cover small outlines with known
 * triangles or known failures. The later tests compare the library with slow reference versions
 * written here, cubicEarClipping, plainPinchPoint and plainTriangulation, and demand the same
 * triangles in the same order. Outlines are Points, which xs and ys split into float arrays for
 * the calls; results come back as one flat Corners list, so order and corner position are part of
 * each comparison. Clipping works on clockwise outlines, while the stored triangles are
 * counter-clockwise.
 */
#include "decomppolygon.h"
#include "decomptriangle.h"
#include "earclipping.h"
#include "randompolygons.h"
#include "testmain.h"
#include "tracer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using Points = QVector<QPointF>;
using Corners = QVector<QPointF>; // three corners per triangle, in stored order
using Outlines = QList<Points>;

// The reference functions between the slots build on each other: plainTriangulation uses
// plainPinchPoint and cubicEarClipping, which in turn uses the library's isEar. A fault in isEar
// itself would therefore go unnoticed in the comparisons and has to be caught by earTest.
class TestEarClipping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void triangleStoresCornersCounterClockwise_data();
    void triangleStoresCornersCounterClockwise();
    void insideTest_data();
    void insideTest();
    void earTest_data();
    void earTest();
    void triangulation_data();
    void triangulation();
    void incompleteClippingFails_data();
    void incompleteClippingFails();
    void pinchPointSplitsIntoTwoHalves();
    void noPinchPointLeavesHalvesAlone();
    void sameEarsAsTheCubicForm();
    void sameEarsAsTheCubicFormOnLongOutlines_data();
    void sameEarsAsTheCubicFormOnLongOutlines();
    void samePinchPointAsThePlainSearch();
    void sameTrianglesAsThePlainForm_data();
    void sameTrianglesAsThePlainForm();
};

// The library takes x and y as separate float arrays, so the double coordinates are narrowed here,
// before either form sees them.
static std::vector<float> xs(const Points &points)
{
    std::vector<float> result;
    for (const QPointF &p : points)
        result.push_back(float(p.x()));
    return result;
}

static std::vector<float> ys(const Points &points)
{
    std::vector<float> result;
    for (const QPointF &p : points)
        result.push_back(float(p.y()));
    return result;
}

// Triangle t takes up entries 3t to 3t + 2, so the size divided by 3 is the number of triangles.
static Corners corners(const DecompTriangle *triangles, int count)
{
    Corners result;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c)
            result.append(QPointF(triangles[i].x[c], triangles[i].y[c]));
    }
    return result;
}

using Triangulation = int (*)(const float *, const float *, int, DecompTriangle *);

// The specified clipping, and the exact form, which decides every turn and
// containment exactly and so agrees wherever single precision is exact.
static const Triangulation bothForms[] = {triangulatePolygon, triangulatePolygonExactly};

// Returns the library's count unchanged and replaces what was in out. A count of -1 leaves out
// empty, since the triangles of an unfinished clipping are not to be read.
static int triangulate(const Points &points, Corners *out, Triangulation form = triangulatePolygon)
{
    const std::vector<float> x = xs(points), y = ys(points);
    // n vertices give at most n - 2 triangles, and the caller has to provide the room. At least
    // one entry is kept for outlines of two points.
    std::vector<DecompTriangle> triangles(std::max(1, points.size() - 2));
    const int count = form(x.data(), y.data(), points.size(), triangles.data());
    *out = corners(triangles.data(), std::max(count, 0));
    return count;
}

void TestEarClipping::triangleStoresCornersCounterClockwise_data()
{
    QTest::addColumn<Points>("given");
    QTest::addColumn<Points>("stored");
    const QPointF a(0, 0), b(4, 0), c(0, 3);
    QTest::newRow("counter-clockwise kept") << Points {a, b, c} << Points {a, b, c};
    // The turn a, c, b is clockwise, with a cross product of 0 * 0 - 3 * 4 = -12, so the last two
    // corners trade places.
    QTest::newRow("clockwise swapped") << Points {a, c, b} << Points {a, b, c};
    const QPointF m(2, 0);
    // A flat triangle has a cross product of 0 and is swapped as well: an order is kept only if it
    // turns strictly counter-clockwise.
    QTest::newRow("degenerate swapped") << Points {a, m, b} << Points {a, b, m};
}

void TestEarClipping::triangleStoresCornersCounterClockwise()
{
    QFETCH(Points, given);
    QFETCH(Points, stored);
    const DecompTriangle triangle(given[0].x(), given[0].y(), given[1].x(), given[1].y(),
                                  given[2].x(), given[2].y());
    QCOMPARE(corners(&triangle, 1), stored);
    DecompTriangle copy;
    // set has to take over the stored order as it is. In the flat row, ordering the corners a
    // second time would swap them back and fail.
    copy.set(triangle);
    QCOMPARE(corners(&copy, 1), stored);
}

void TestEarClipping::insideTest_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("interior") << QPointF(1, 1) << true;
    QTest::newRow("corner") << QPointF(0, 0) << true;
    // The hypotenuse is 3x + 4y = 12. (2, 1.5) gives exactly 12 and counts as inside, as the
    // corner does; (2.1, 1.6) gives 12.7 and lies outside.
    QTest::newRow("on the hypotenuse") << QPointF(2, 1.5) << true;
    QTest::newRow("outside the hypotenuse") << QPointF(2.1, 1.6) << false;
    QTest::newRow("outside the box") << QPointF(-1, 1) << false;
}

void TestEarClipping::insideTest()
{
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    const DecompTriangle triangle(0, 0, 4, 0, 0, 3);
    QCOMPARE(triangle.isInside(point.x(), point.y()), inside);
    // A triangle without area contains nothing, not even (1, 0), which lies on it.
    const DecompTriangle flat(0, 0, 2, 0, 4, 0);
    QVERIFY(!flat.isInside(1, 0));
}

void TestEarClipping::earTest_data()
{
    QTest::addColumn<Points>("polygon");
    QTest::addColumn<int>("vertex");
    QTest::addColumn<bool>("ear");
    const Points square {QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)};
    QTest::newRow("corner of a clockwise square") << square << 0 << true;
    // An index outside the polygon is answered with false, so callers may pass one without a check
    // of their own.
    QTest::newRow("index out of range") << square << 4 << false;
    QTest::newRow("negative index") << square << -1 << false;
    // An ear must not turn counter-clockwise. The sides (1, 0) and (0, 1) at vertex 1 have a cross
    // product of 1, so this corner is refused although the triangle is empty.
    QTest::newRow("counter-clockwise turn")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)} << 1 << false;
    // Vertex 4 lies on the diagonal from vertex 1 to vertex 3.
    const Points arrow {QPointF(0, 0), QPointF(0, 2), QPointF(2, 4),
                        QPointF(4, 2), QPointF(2, 2), QPointF(4, 0)};
    QTest::newRow("vertex on the diagonal blocks") << arrow << 2 << false;
    // A turn of exactly 0 is allowed, otherwise vertices along a straight side could not be cut.
    QTest::newRow("straight vertex passes")
        << Points {QPointF(0, 0), QPointF(0, 1), QPointF(0, 2), QPointF(1, 0)} << 1 << true;
}

void TestEarClipping::earTest()
{
    QFETCH(Points, polygon);
    QFETCH(int, vertex);
    QFETCH(bool, ear);
    const std::vector<float> x = xs(polygon), y = ys(polygon);
    QCOMPARE(isEar(vertex, x.data(), y.data(), polygon.size()), ear);
}

void TestEarClipping::triangulation_data()
{
    QTest::addColumn<Points>("polygon");
    QTest::addColumn<int>("count");
    QTest::addColumn<Corners>("expected"); // empty: only the count is checked

    QTest::newRow("two points") << Points {QPointF(0, 0), QPointF(1, 1)} << 0 << Corners();
    // The four corners score alike, and the lowest index wins a tie, so (0, 0) goes first. Its
    // triangle with (0, 1) and (1, 0) is clockwise and is stored with those two swapped.
    QTest::newRow("clockwise square cuts the first ear first")
        << Points {QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)} << 2
        << Corners {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1),
                    QPointF(1, 1), QPointF(0, 1), QPointF(1, 0)};
    // When only three points are given they are taken in either winding, and the triangle starts
    // with the second point.
    QTest::newRow("three points whatever the winding")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)} << 1
        << Corners {QPointF(1, 0), QPointF(0, 1), QPointF(0, 0)};
    QTest::newRow("three collinear points")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(2, 0)} << 1 << Corners();
    // The last point is 0.0005 from the first and counts as the same point. Two points remain,
    // which is a result of 0 and not a failure.
    QTest::newRow("three points, first and last one point")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(0.0005f, 0)} << 0 << Corners();
    QTest::newRow("straight vertex is cut last")
        << Points {QPointF(0, 0), QPointF(0, 1), QPointF(2, 1), QPointF(2, 0), QPointF(1, 0)} << 3
        << Corners();
    // The last point is dropped, so the outcome must be the very triangles of the plain square
    // above.
    QTest::newRow("last repeats the first")
        << Points {QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0), QPointF(0, 0.0004f)}
        << 2 << Corners {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1),
                         QPointF(1, 1), QPointF(0, 1), QPointF(1, 0)};
    QTest::newRow("vertex dragged onto its neighbour")
        << Points {QPointF(0, 0), QPointF(0, 2), QPointF(0, 2), QPointF(2, 2), QPointF(2, 0)} << 2
        << Corners();
    // The point (2, 0) is passed at index 3 and again at index 7. Splitting there gives two
    // outlines of four corners with two triangles each.
    QTest::newRow("figure eight touching at one point")
        << Points {QPointF(0, 0), QPointF(0, 2),  QPointF(2, 2),  QPointF(2, 0),
                   QPointF(4, 0), QPointF(4, -2), QPointF(2, -2), QPointF(2, 0)}
        << 4 << Corners();
    QTest::newRow("figure eight touching within the tolerance")
        << Points {QPointF(0, 0), QPointF(0, 2),  QPointF(2, 2),  QPointF(2, 0),
                   QPointF(4, 0), QPointF(4, -2), QPointF(2, -2), QPointF(2.0005f, 0)}
        << 4 << Corners();
}

void TestEarClipping::triangulation()
{
    QFETCH(Points, polygon);
    QFETCH(int, count);
    QFETCH(Corners, expected);
    for (const Triangulation form : bothForms) {
        Corners actual;
        QCOMPARE(triangulate(polygon, &actual, form), count);
        if (!expected.isEmpty())
            QCOMPARE(actual, expected);
        // Also holds for the collinear row: its triangle has no area, yet its corners are three
        // different points.
        for (int t = 0; t < actual.size(); t += 3) {
            QVERIFY(actual[t] != actual[t + 1]);
            QVERIFY(actual[t + 1] != actual[t + 2]);
            QVERIFY(actual[t] != actual[t + 2]);
        }
    }
}

void TestEarClipping::incompleteClippingFails_data()
{
    QTest::addColumn<Points>("polygon");
    // Each corner turns the wrong way, so there is no ear to begin with.
    QTest::newRow("counter-clockwise square")
        << Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    // Either corner on the left can be cut. The three points that remain turn counter-clockwise,
    // with a cross product of 8, so the clipping fails at the last triangle and not at the search
    // for an ear.
    QTest::newRow("bow-tie") << Points {QPointF(0, 0), QPointF(0, 2), QPointF(4, 0), QPointF(4, 2)};
    QTest::newRow("bow-tie with a bent side")
        << Points {QPointF(0, 0), QPointF(0, 2), QPointF(2, 1.5), QPointF(4, 0), QPointF(4, 2)};
    QTest::newRow("bow-tie of clockwise and counter-clockwise squares")
        << Points {QPointF(0, 0),  QPointF(0, 2), QPointF(2, 2), QPointF(4, -2),
                   QPointF(6, -2), QPointF(6, 0), QPointF(4, 0), QPointF(2, -2)};
}

void TestEarClipping::incompleteClippingFails()
{
    QFETCH(Points, polygon);
    for (const Triangulation form : bothForms) {
        Corners actual;
        QCOMPARE(triangulate(polygon, &actual, form), -1);
    }
}

void TestEarClipping::pinchPointSplitsIntoTwoHalves()
{
    // Indices 2 and 4 are one point within the tolerance. The first half takes indices 2 and 3,
    // the second starts at 4 and wraps round to 5, 0 and 1, so each half keeps one copy of the
    // point.
    const Points points {QPointF(0, 0), QPointF(1, 1),       QPointF(2, 0),
                         QPointF(3, 1), QPointF(2, 0.0001f), QPointF(4, 0)};
    const std::vector<float> x = xs(points), y = ys(points);
    const DecompPolygon polygon(x.data(), y.data(), int(x.size()));
    DecompPolygon a, b;
    QVERIFY(splitAtPinchPoint(polygon, a, b));
    QCOMPARE(a.count, 2);
    QCOMPARE(b.count, 4);
    QCOMPARE(QPointF(a.x[0], a.y[0]), QPointF(2, 0));
    QCOMPARE(QPointF(a.x[1], a.y[1]), QPointF(3, 1));
    const Points expectedB {QPointF(2, 0.0001f), QPointF(4, 0), QPointF(0, 0), QPointF(1, 1)};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(QPointF(b.x[i], b.y[i]), expectedB[i]);
}

void TestEarClipping::noPinchPointLeavesHalvesAlone()
{
    const float x[] = {0, 0, 1, 1}, y[] = {0, 1, 1, 0};
    const DecompPolygon square(x, y, 4);
    DecompPolygon a, b;
    // Without a pinch point the halves must stay as constructed, because the caller goes on with
    // the undivided polygon.
    QVERIFY(!splitAtPinchPoint(square, a, b));
    QCOMPARE(a.count, 0);
    QCOMPARE(b.count, 0);
}

// The clipping as first written: every remaining vertex re-tested with isEar
// after every cut. The library must cut the same ears in the same order.
static int cubicEarClipping(const std::vector<float> &inX, const std::vector<float> &inY,
                            Corners *out)
{
    // Cut vertices are erased, so this works on copies. At least three vertices are needed, as the
    // last step reads x[2].
    std::vector<float> x = inX, y = inY;
    int m = int(x.size());
    while (m > 3) {
        // Scores are never negative, so any ear beats this start value, even a straight vertex
        // that scores 0.
        float best = -10;
        int ear = -1;
        for (int i = 0; i < m; ++i) {
            if (!isEar(i, x.data(), y.data(), m))
                continue;
            const int lower = i == 0 ? m - 1 : i - 1, upper = (i + 1) % m;
            // The sides of the candidate triangle: from the vertex to the next one, from the
            // previous one to the vertex, and from the next back to the previous.
            float d[3][2] = {{x[upper] - x[i], y[upper] - y[i]},
                             {x[i] - x[lower], y[i] - y[lower]},
                             {x[lower] - x[upper], y[lower] - y[upper]}};
            for (auto &v : d) {
                const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
                // A side of almost no length is left as it is, since dividing by its length would
                // blow it up or give not a number.
                if (length >= std::numeric_limits<float>::epsilon()) {
                    v[0] /= length;
                    v[1] /= length;
                }
            }
            // For sides of length 1 the cross product is the sine of the angle between them, so
            // the score is the smallest sine in the triangle. A corner of a square has sines of 1,
            // 0.71 and 0.71 and scores 0.71; a straight vertex scores 0 and is left until nothing
            // better remains.
            const float q = std::min(std::fabs(d[0][0] * d[1][1] - d[0][1] * d[1][0]),
                                     std::min(std::fabs(d[1][0] * d[2][1] - d[1][1] * d[2][0]),
                                              std::fabs(d[2][0] * d[0][1] - d[2][1] * d[0][0])));
            // Strictly greater, so the lowest index wins a tie. With >= the highest would win and
            // the order of the cuts would differ from the library's.
            if (q > best) {
                best = q;
                ear = i;
            }
        }
        // Triangles cut so far stay in out, so a caller must not use the list after -1.
        if (ear < 0)
            return -1;
        const int under = ear == 0 ? m - 1 : ear - 1, over = ear == m - 1 ? 0 : ear + 1;
        // The corner order ear, next, previous is part of the result, because the comparisons look
        // at corners by position.
        const DecompTriangle t(x[ear], y[ear], x[over], y[over], x[under], y[under]);
        *out += corners(&t, 1);
        x.erase(x.begin() + ear);
        y.erase(y.begin() + ear);
        --m;
    }
    // The rest must turn like an ear, unless it was all there was.
    const float turn = (x[1] - x[0]) * (y[2] - y[1]) - (y[1] - y[0]) * (x[2] - x[1]);
    // With m still at the input size nothing was cut, and three given points pass in either
    // winding. After a cut, a counter-clockwise rest means that the outline was not covered
    // properly.
    if (m < int(inX.size()) && turn > 0)
        return -1;
    const DecompTriangle last(x[1], y[1], x[2], y[2], x[0], y[0]);
    *out += corners(&last, 1);
    // out is appended to, so for the second half of a split outline this number includes the
    // triangles of the first.
    return out->size() / 3;
}

static bool plainSamePoint(float x0, float y0, float x1, float y1)
{
    // The tolerance applies to each axis on its own, which makes it a square and not a circle.
    // Comparisons with not a number are false, so such a point equals nothing, itself included.
    return std::fabs(x0 - x1) < pinchTolerance && std::fabs(y0 - y1) < pinchTolerance;
}

// The first pinch point as first searched: every pair in order.
static bool plainPinchPoint(const std::vector<float> &x, const std::vector<float> &y, int *first,
                            int *second)
{
    const int n = int(x.size());
    for (int i = 0; i < n - 1; ++i) {
        // Direct neighbours are left out, but the pair of first and last is not, although they are
        // neighbours across the closing edge. The order of the loops finds the lowest first index
        // and, for it, the lowest second. The outputs stay unset when nothing is found.
        for (int j = i + 2; j < n; ++j) {
            if (plainSamePoint(x[size_t(i)], y[size_t(i)], x[size_t(j)], y[size_t(j)])) {
                *first = i;
                *second = j;
                return true;
            }
        }
    }
    return false;
}

// triangulatePolygon as first written: copies of a point dropped, the first
// pinch point found pair by pair, the ears cut by cubicEarClipping and the
// rest checked to turn like an ear. False where the library returns -1.
static bool plainTriangulation(const std::vector<float> &inX, const std::vector<float> &inY,
                               Corners *out)
{
    std::vector<float> x, y;
    for (size_t i = 0; i < inX.size(); ++i) {
        // Compared with the last point kept rather than the last one read, so a run of tiny steps
        // is kept again once it has moved far enough.
        if (!x.empty() && plainSamePoint(x.back(), y.back(), inX[i], inY[i]))
            continue;
        x.push_back(inX[i]);
        y.push_back(inY[i]);
    }
    // The closing edge joins the last point to the first, so copies at the end are dropped too.
    // This also rules out first and last as a pinch pair below, and one point is left at least.
    while (x.size() > 1 && plainSamePoint(x.back(), y.back(), x.front(), y.front())) {
        x.pop_back();
        y.pop_back();
    }
    const int n = int(x.size());
    // Nothing to cut is a success without triangles, which the library reports as 0. Halves of two
    // points end up here as well.
    if (n <= 2)
        return true;
    int i = 0, j = 0;
    if (plainPinchPoint(x, y, &i, &j)) {
        // The second half runs from j to the end and on from the start up to, but not including,
        // i. For i = 3 and j = 7 of 8 points that is 7, 0, 1, 2, and the other half is 3 to 6.
        std::vector<float> bx(x.begin() + j, x.end()), by(y.begin() + j, y.end());
        bx.insert(bx.end(), x.begin(), x.begin() + i);
        by.insert(by.end(), y.begin(), y.begin() + i);
        // The half from i to j goes first, as the order of the triangles is compared. Both halves
        // are shorter than the outline, so the recursion ends. If the first half fails the second
        // is not tried.
        return plainTriangulation({x.begin() + i, x.begin() + j}, {y.begin() + i, y.begin() + j},
                                  out)
            && plainTriangulation(bx, by, out);
    }
    return cubicEarClipping(x, y, out) >= 0;
}

void TestEarClipping::sameEarsAsTheCubicForm()
{
    // Fixed seeds make a failure repeatable: the same outlines come up in each run.
    RandomPolygons random(42);
    for (int round = 0; round < 400; ++round) {
        const double grid = round % 3 == 0 ? 0.5 : 1.0;
        // Sizes run from 4 to 43 corners, and the changing remainders mix grids, convex shapes and
        // collinear runs. The outline is reversed because clipping needs it clockwise.
        const GPolygonF polygon
            = random.next(4 + round % 40, grid, round % 5 == 0, round % 2 == 0).reversed();
        Corners fast, cubic, exact, simple;
        const int count = triangulate(polygon, &fast);
        // A simple outline of n corners is covered by exactly n - 2 triangles, so an early stop
        // shows here.
        QCOMPARE(count, polygon.size() - 2);
        QCOMPARE(cubicEarClipping(xs(polygon), ys(polygon), &cubic), count);
        QCOMPARE(fast, cubic);
        // The specified clipping handles these, so it is kept; the exact
        // form may cut other ears where single precision rounds a point on
        // a diagonal off it, but it completes too.
        QCOMPARE(triangulate(polygon, &simple, triangulateSimplePolygon), count);
        QCOMPARE(simple, fast);
        QCOMPARE(triangulate(polygon, &exact, triangulatePolygonExactly), count);
    }
}

void TestEarClipping::sameEarsAsTheCubicFormOnLongOutlines_data()
{
    QTest::addColumn<double>("grid");
    QTest::addColumn<bool>("convex");
    QTest::addColumn<bool>("collinearRuns");
    QTest::newRow("integer grid") << 1.0 << false << false;
    QTest::newRow("half-pixel grid with runs") << 0.5 << false << true;
    QTest::newRow("fine grid") << 0.01 << false << false;
    QTest::newRow("convex with runs") << 1.0 << true << true;
}

// Long outlines: many vertices lie in each other's ear boxes and many ears
// stay blocked over several cuts.
void TestEarClipping::sameEarsAsTheCubicFormOnLongOutlines()
{
    QFETCH(double, grid);
    QFETCH(bool, convex);
    QFETCH(bool, collinearRuns);
    // The seed is put together from the row's values, which gives 100, 51, 1 and 103, so each row
    // has outlines of its own.
    RandomPolygons random(quint32(grid * 100) + convex * 2 + collinearRuns);
    for (int round = 0; round < 12; ++round) {
        const GPolygonF polygon
            = random.next(40 + 7 * round, grid, convex, collinearRuns).reversed();
        Corners fast, cubic;
        const int count = triangulate(polygon, &fast);
        QCOMPARE(cubicEarClipping(xs(polygon), ys(polygon), &cubic), count);
        QCOMPARE(fast, cubic);
    }
}

void TestEarClipping::samePinchPointAsThePlainSearch()
{
    QRandomGenerator random(5);
    for (int round = 0; round < 300; ++round) {
        // A small grid makes many points one point; a few are within the
        // tolerance of a grid point, a few not numbers at all.
        std::vector<float> x, y;
        // Up to 42 points share the 36 places of a 6 by 6 grid, so repeats are frequent in the
        // longer rounds.
        const int n = 3 + round % 40;
        for (int i = 0; i < n; ++i) {
            const int kind = random.bounded(20);
            const float jitter = kind == 0 ? 0.0009f : (kind == 1 ? 0.0011f : 0.0f);
            x.push_back(float(random.bounded(6)) + jitter);
            // A y that is not a number must not match anything, nor disturb the library's search
            // for the other points.
            y.push_back(kind == 2 ? std::numeric_limits<float>::quiet_NaN()
                                  : float(random.bounded(6)) - jitter);
        }
        const DecompPolygon polygon(x.data(), y.data(), n);
        DecompPolygon a, b;
        int first = 0, second = 0;
        const bool found = plainPinchPoint(x, y, &first, &second);
        QCOMPARE(splitAtPinchPoint(polygon, a, b), found);
        if (!found)
            continue;
        // The first half holds the points from first up to second, the second half all others, so
        // the counts give away a different pair.
        QCOMPARE(a.count, second - first);
        QCOMPARE(b.count, n - (second - first));
        // Only x is compared, because y may be not a number and would then differ even from
        // itself.
        QVERIFY(std::equal(a.x, a.x + a.count, x.begin() + first));
        QCOMPARE(b.x[0], x[size_t(second)]);
    }
}

// Outlines of one kind, in clockwise order where they have one.
static Points clockwise(const GPolygonF &polygon)
{
    return polygon.toClockwise();
}

static Outlines randomOutlines(bool collinearRuns)
{
    // Different seeds, so the rows with and without runs do not share their random numbers.
    RandomPolygons random(collinearRuns ? 17 : 16);
    Outlines result;
    for (int round = 0; round < 40; ++round) {
        const double grid = round % 2 ? 0.5 : 1.0;
        result.append(clockwise(random.next(20 + 3 * round, grid, round % 7 == 0, collinearRuns)));
    }
    return result;
}

// Blobs of discs, traced both ways at several tolerances; Douglas-Peucker
// can make some of them cross themselves.
static Outlines tracedOutlines()
{
    QRandomGenerator random(23);
    Outlines result;
    for (int round = 0; round < 12; ++round) {
        QImage image(96, 96, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(48, 48), 20, 20);
        for (int disc = 0; disc < 6; ++disc) {
            // Centres lie between 24 and 71 and radii between 4 and 17, so the discs reach from 7
            // to 88 at most and stay clear of the border of the 96 pixel image.
            const QPointF centre(24 + random.bounded(48), 24 + random.bounded(48));
            painter.drawEllipse(centre, 4 + random.bounded(14), 4 + random.bounded(14));
        }
        // The painter has to let go of the image before the tracer reads it.
        painter.end();
        Tracer tracer;
        tracer.trace(image, 0, round % 2 ? Tracer::Straight : Tracer::Natural);
        // Each image is traced once and simplified four times, which makes 48 outlines from 12
        // images.
        for (const float tolerance : {0.0f, 0.5f, 1.0f, 2.0f})
            result.append(clockwise(tracer.polygon(tolerance)));
    }
    return result;
}

// A rim with a hole that touches it at one corner: the outline passes that
// corner twice. Every other hole runs the rim's way round, which no
// clipping can finish.
static Outlines holesTouchingTheRim()
{
    RandomPolygons random(29);
    Outlines result;
    for (int round = 0; round < 30; ++round) {
        const GPolygonF rim = random.next(12 + round, 0.5, true, round % 3 == 0);
        QPointF centre;
        for (const QPointF &p : rim)
            centre += p / rim.size();
        const QPointF touch = rim.first();
        // inward ends halfway to the centre. across is inward turned by 90 degrees and cut to a
        // third, so it gives the hole its width.
        const QPointF inward = (centre - touch) / 2, across(-inward.y() / 3, inward.x() / 3);
        const auto snapped = [](const QPointF &p) {
            // Rounds to multiples of a half, 3.3 to 3.5 for example. These are exact in single
            // precision, like the rim's own grid.
            return QPointF(std::round(p.x() * 2) / 2, std::round(p.y() * 2) / 2);
        };
        Points hole {snapped(touch + inward / 2 - across), snapped(touch + inward),
                     snapped(touch + inward / 2 + across)};
        // Turning the hole round in odd rounds gives both windings, so the row holds outlines that
        // can be completed as well as ones that cannot.
        if (round % 2)
            std::reverse(hole.begin(), hole.end());
        Points outline = rim;
        // The rim starts at touch, so adding it again closes the rim, and the hole's closing edge
        // leads back to the same corner. The split there separates the rim from a hole of four
        // corners.
        outline << touch << hole;
        result.append(clockwise(GPolygonF(outline)));
    }
    return result;
}

// Corners repeated next to themselves, repeated within the tolerance, and
// visited again later.
static Outlines repeatedPoints()
{
    RandomPolygons random(31);
    QRandomGenerator picks(37);
    Outlines result;
    for (int round = 0; round < 40; ++round) {
        Points outline = clockwise(random.next(10 + round, 1.0, round % 5 == 0, round % 2 == 0));
        for (int copy = 0; copy < 3; ++copy) {
            const int at = picks.bounded(outline.size());
            // The second copy is moved by less than the tolerance, the other two are exact.
            const QPointF offset = copy == 1 ? QPointF(0.0004, -0.0003) : QPointF();
            outline.insert(at + 1, outline[at] + offset);
        }
        // The last index is excluded, so the added point is not picked from the one right before
        // it.
        if (round % 4 == 0)
            outline.append(outline[picks.bounded(outline.size() - 1)]);
        result.append(outline);
    }
    return result;
}

void TestEarClipping::sameTrianglesAsThePlainForm_data()
{
    QTest::addColumn<Outlines>("outlines");
    QTest::newRow("random simple outlines") << randomOutlines(false);
    QTest::newRow("collinear runs") << randomOutlines(true);
    QTest::newRow("traced outlines") << tracedOutlines();
    QTest::newRow("holes touching the rim") << holesTouchingTheRim();
    QTest::newRow("repeated points") << repeatedPoints();
}

// The grid of vertices and the queue of ears change only the work, never the
// ears cut or their order.
void TestEarClipping::sameTrianglesAsThePlainForm()
{
    QFETCH(Outlines, outlines);
    int completed = 0;
    for (int i = 0; i < outlines.size(); ++i) {
        const Points &outline = outlines.at(i);
        Corners indexed, plain;
        const int count = triangulate(outline, &indexed);
        const bool plainCompletes = plainTriangulation(xs(outline), ys(outline), &plain);
        // Success has to agree in both directions: the library may neither give up where the
        // reference finishes nor finish where the reference gives up.
        QVERIFY2(plainCompletes ? count == plain.size() / 3 : count == -1,
                 qPrintable(QStringLiteral("outline %1: %2 triangles").arg(i).arg(count)));
        // After a failure plain may hold triangles cut before the stop while indexed is empty, so
        // the lists are compared only for completed outlines.
        if (count >= 0)
            QCOMPARE(indexed, plain);
        completed += count > 0;
    }
    // Two forms that both fail on each outline would agree as well, so at least one outline of the
    // row has to yield triangles.
    QVERIFY(completed > 0);
}

VELTRANE_TEST_GUILESS_MAIN(TestEarClipping)
#include "tst_earclipping.moc"
