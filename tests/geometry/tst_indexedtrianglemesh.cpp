/*
 * Holds the indexed triangle mesh to the hashed one: both take the same triangles, flip edges
 * towards a Delaunay triangulation and must publish the same coordinates bit for bit, in the same
 * order. Random polygons are ear-clipped into the input, with fixed seeds so that a failure
 * repeats. isExact() is asked before the flipping, since it tells whether the indexed mesh may
 * stand in for the hashed one. The remaining tests cover float input, the empty list, corners that
 * rule indexing out and triangles that form no valid mesh.
 */
#include "convexdecomposition.h"
#include "decomptriangle.h"
#include "earclipping.h"
#include "exactpredicates.h"
#include "indexedtrianglemesh.h"
#include "randompolygons.h"
#include "testmain.h"
#include "tracererror.h"
#include "trianglemesh.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

using Triangles = QList<TriangleF>;

class TestIndexedTriangleMesh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameTrianglesAsTheHashedMesh_data();
    void sameTrianglesAsTheHashedMesh();
    void singlePrecisionTrianglesGiveTheSameMesh_data();
    void singlePrecisionTrianglesGiveTheSameMesh();
    void emptyListIsExact();
    void cornersThatIndexingWouldChangeAreNotExact_data();
    void cornersThatIndexingWouldChangeAreNotExact();
    void brokenTriangulationThrows();
};

// The counter-clockwise ear-clipping triangles of a counter-clockwise
// polygon, as the decomposition hands them to the mesh.
static Triangles earTriangles(const GPolygonF &polygon)
{
    std::vector<float> x, y;
    // The clipping gets the points in reverse, clockwise for the counter-clockwise polygon
    // expected here, and in single precision. Each coordinate returned below is therefore a
    // widened float.
    for (const QPointF &p : polygon.reversed()) {
        x.push_back(float(p.x()));
        y.push_back(float(p.y()));
    }
    // Clipping a polygon of n points yields at most n - 2 triangles, so one slot per point is
    // enough room.
    std::vector<DecompTriangle> clipped(size_t(polygon.size()));
    const int count = triangulatePolygon(x.data(), y.data(), int(x.size()), clipped.data());
    Triangles result;
    for (int i = 0; i < count; ++i) {
        const DecompTriangle &t = clipped[size_t(i)];
        const TriangleF triangle(QPointF(t.x[0], t.y[0]), QPointF(t.x[1], t.y[1]),
                                 QPointF(t.x[2], t.y[2]));
        // Drops flat triangles, which collinear runs can produce, and keeps strictly
        // counter-clockwise ones. The sign is taken from the widened corners, the same values the
        // mesh receives.
        if (orientationSign(triangle.point(0), triangle.point(1), triangle.point(2)) > 0)
            result.append(triangle);
    }
    return result;
}

// Exact, not fuzzy: the published coordinates must not move at all.
static bool isIdentical(const Triangles &l, const Triangles &r)
{
    if (l.size() != r.size())
        return false;
    for (int i = 0; i < l.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const double a[2] = {l[i].point(c).x(), l[i].point(c).y()};
            const double b[2] = {r[i].point(c).x(), r[i].point(c).y()};
            // Comparing bytes tells -0.0 from 0.0, which == would not, and avoids the tolerance of
            // QPointF's own comparison.
            if (std::memcmp(a, b, sizeof(a)) != 0)
                return false;
        }
    }
    return true;
}

void TestIndexedTriangleMesh::sameTrianglesAsTheHashedMesh_data()
{
    QTest::addColumn<double>("grid");
    QTest::addColumn<bool>("convex");
    QTest::addColumn<bool>("collinearRuns");
    QTest::addColumn<bool>("shuffled");
    QTest::newRow("integer grid") << 1.0 << false << false << false;
    QTest::newRow("half-pixel grid with runs") << 0.5 << false << true << false;
    QTest::newRow("fine grid") << 0.001 << false << false << false;
    QTest::newRow("convex") << 1.0 << true << false << false;
    // Another order of the triangles gives another order of flips.
    QTest::newRow("shuffled") << 0.5 << false << true << true;
    QTest::newRow("convex shuffled") << 1.0 << true << true << true;
}

void TestIndexedTriangleMesh::sameTrianglesAsTheHashedMesh()
{
    QFETCH(double, grid);
    QFETCH(bool, convex);
    QFETCH(bool, collinearRuns);
    QFETCH(bool, shuffled);
    RandomPolygons random(quint32(grid * 1000) + convex * 2 + collinearRuns);
    QRandomGenerator order(7);
    for (int round = 0; round < 150; ++round) {
        // The requested size runs from 3 to 82 and then starts again at 3.
        Triangles triangles
            = earTriangles(random.next(3 + round % 80, grid, convex, collinearRuns));
        if (shuffled) {
            // A Fisher-Yates shuffle: bounded(i + 1) gives 0 to i, so a triangle may also stay in
            // place. Its generator is separate, so shuffling does not alter the polygons.
            for (int i = triangles.size() - 1; i > 0; --i)
                triangles.swapItemsAt(i, order.bounded(i + 1));
        }
        TriangleMesh hashed = buildTriangleMesh(triangles);
        delaunayFlip(hashed);
        IndexedTriangleMesh indexed(triangles);
        QVERIFY(indexed.isExact());
        indexed.flipToDelaunay();
        // The order of triangles and corners counts as well, so both meshes have to make their
        // flips in the same sequence. To replay a failing round, start from round 0, as the
        // generator carries its state on.
        QVERIFY2(isIdentical(indexed.triangles(), meshTriangles(hashed)),
                 qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

void TestIndexedTriangleMesh::singlePrecisionTrianglesGiveTheSameMesh_data()
{
    QTest::addColumn<double>("grid");
    QTest::addColumn<bool>("collinearRuns");
    QTest::newRow("integer grid") << 1.0 << false;
    QTest::newRow("half-pixel grid with runs") << 0.5 << true;
    QTest::newRow("fine grid") << 0.001 << false;
}

// The float triangles of the clipping index as their widened corners do; the
// narrowed triangles number their corners by point, so that corners share a
// number exactly when they are equal.
void TestIndexedTriangleMesh::singlePrecisionTrianglesGiveTheSameMesh()
{
    QFETCH(double, grid);
    QFETCH(bool, collinearRuns);
    RandomPolygons random(quint32(grid * 1000) + collinearRuns + 5);
    for (int round = 0; round < 100; ++round) {
        const Triangles triangles
            = earTriangles(random.next(3 + round % 80, grid, false, collinearRuns));
        std::vector<DecompTriangle> narrowed;
        for (const TriangleF &t : triangles) {
            DecompTriangle corners;
            for (int c = 0; c < 3; ++c) {
                // Nothing is lost by narrowing, because earTriangles() only returns widened
                // floats. Both meshes thus start from equal corners.
                corners.x[c] = float(t.point(c).x());
                corners.y[c] = float(t.point(c).y());
            }
            narrowed.push_back(corners);
        }
        IndexedTriangleMesh fromDoubles(triangles);
        IndexedTriangleMesh fromFloats(narrowed.data(), int(narrowed.size()));
        QVERIFY(fromFloats.isExact());
        fromDoubles.flipToDelaunay();
        fromFloats.flipToDelaunay();
        const QString context = QStringLiteral("round %1").arg(round);
        QVERIFY2(isIdentical(fromFloats.triangles(), fromDoubles.triangles()), qPrintable(context));

        std::vector<int> points;
        const std::vector<DecompTriangle> refined = fromFloats.decompTriangles(points);
        // One number per corner, three in a row per triangle: entry 7 belongs to corner 7 % 3 = 1
        // of triangle 7 / 3 = 2.
        QCOMPARE(points.size(), refined.size() * 3);
        bool numberedByPoint = true;
        for (size_t k = 0; k < points.size(); ++k) {
            numberedByPoint = numberedByPoint && points[k] >= 0
                && points[k] < fromFloats.pointCount();
            for (size_t l = k + 1; l < points.size(); ++l) {
                const DecompTriangle &a = refined[k / 3], &b = refined[l / 3];
                const bool equal = a.x[k % 3] == b.x[l % 3] && a.y[k % 3] == b.y[l % 3];
                // Works in both directions: equal corners must share a number, and different
                // corners must not. Each pair is compared, also across triangles.
                numberedByPoint = numberedByPoint && equal == (points[k] == points[l]);
            }
        }
        QVERIFY2(numberedByPoint, qPrintable(context));
    }
}

void TestIndexedTriangleMesh::emptyListIsExact()
{
    IndexedTriangleMesh mesh({});
    // No corner stands against indexing, so an empty list needs no fallback to the hashed mesh.
    QVERIFY(mesh.isExact());
    mesh.flipToDelaunay();
    QVERIFY(mesh.triangles().isEmpty());
}

void TestIndexedTriangleMesh::cornersThatIndexingWouldChangeAreNotExact_data()
{
    QTest::addColumn<QPointF>("corner");
    QTest::addColumn<QPointF>("near");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("zero and almost zero") << QPointF(0, 5) << QPointF(1e-13, 5);
    // The two compare equal with ==, but their bits differ, so merging them would change a
    // published coordinate.
    QTest::newRow("both zeros") << QPointF(0.0, 5) << QPointF(-0.0, 5);
    // The gap of 1e-3 is only 2.5e-13 of the value, within a relative tolerance of 1e-12, though
    // doubles tell the two apart easily.
    QTest::newRow("large and almost equal") << QPointF(4e9, 7) << QPointF(4e9 + 1e-3, 7);
    QTest::newRow("not a number") << QPointF(nan, 1) << QPointF(8, 8);
    QTest::newRow("infinite") << QPointF(infinity, 1) << QPointF(8, 8);
}

// Such corners are one point to the hashed mesh (or no point at all) but two
// to an index: the caller must take the hashed mesh.
void TestIndexedTriangleMesh::cornersThatIndexingWouldChangeAreNotExact()
{
    QFETCH(QPointF, corner);
    QFETCH(QPointF, near);
    // The two corners sit in different triangles and the other points are far away, so only this
    // pair, or a corner that is not finite, can make the mesh inexact.
    const Triangles triangles {TriangleF(corner, QPointF(10, -10), QPointF(20, 20)),
                               TriangleF(QPointF(-30, 1), near, QPointF(-20, 30))};
    QVERIFY(!IndexedTriangleMesh(triangles).isExact());
    // Far apart, the same corners index well when finite.
    const bool finite = std::isfinite(corner.x()) && std::isfinite(corner.y());
    QCOMPARE(IndexedTriangleMesh({triangles.first()}).isExact(), finite);
}

void TestIndexedTriangleMesh::brokenTriangulationThrows()
{
    const QPointF a(0, 0), b(10, 0);
    // The first and third triangles both run along the edge from a to b in the same direction, and
    // the second runs back along it. An edge can join only two triangles, one per direction, so
    // the constructor has to throw before any flip.
    const Triangles fan {TriangleF(a, b, QPointF(5, 5)), TriangleF(b, a, QPointF(5, -5)),
                         TriangleF(a, b, QPointF(5, 9))};
    QVERIFY_EXCEPTION_THROWN(IndexedTriangleMesh {fan}, TracerError);
}

VELTRANE_TEST_GUILESS_MAIN(TestIndexedTriangleMesh)
#include "tst_indexedtrianglemesh.moc"
