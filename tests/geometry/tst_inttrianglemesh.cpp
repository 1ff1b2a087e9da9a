/*
 * Checks an integer-pixel Delaunay mesh from its input to its result. The mesh tests hand a list
 * of triangles to buildIntTriangleMesh, which links them to their edges and queues the edges that
 * two of them share. Several then run delaunayFlipInt, which works the queue off, and read the
 * triangles back with intMeshTriangles. The in-circle predicate behind a flip is also tested by
 * itself. Rows named extreme sit on an exact tie or a single pixel beside it, far from the origin,
 * so that lost precision changes the answer.
 */
#include "inttrianglemesh.h"
#include "testmain.h"
#include "tracererror.h"

namespace {

// Far beyond the 32-bit squares and single-precision matrix entries of a
// determinant-based test, yet still integer pixels.
const int X = 134217728;
// X is 2^27 and L is 2^26, so X + 2 * L reaches 2^28, while a float holds every whole number only
// up to 2^24. The circle in the extreme rows has its centre at (X + L, X) and radius L.
const int L = 67108864;

} // namespace

class TestIntTriangleMesh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inCircle_data();
    void inCircle();
    void singleTriangleHasOnlyBoundaryEdges();
    void interiorEdgeIsQueuedNewestFirst();
    void flipsEdgeFacingAPointInsideTheCircle_data();
    void flipsEdgeFacingAPointInsideTheCircle();
    void keepsEdges_data();
    void keepsEdges();
    void duplicateTriangleQueuesEveryEdge();
    void workListOperations();
    void brokenTriangulationThrows_data();
    void brokenTriangulationThrows();
    void emptyInputGivesEmptyMesh();
};

void TestIntTriangleMesh::inCircle_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<QPoint>("c");
    QTest::addColumn<QPoint>("d");
    QTest::addColumn<bool>("keep");

    // The expected value is true when d is not strictly inside the circle through a, b and c. Here
    // that circle has its centre at (5, 12) and radius 13, and d is only 11 away from the centre,
    // so the edge must not be kept. Swapping a and b in the next row leaves the answer alone.
    QTest::newRow("inside") << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, -1) << QPoint(5, 1)
                            << false;
    QTest::newRow("inside, other winding")
        << QPoint(10, 0) << QPoint(0, 0) << QPoint(5, -1) << QPoint(5, 1) << false;
    QTest::newRow("outside") << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, -5) << QPoint(5, 20)
                             << true;
    QTest::newRow("on the circle")
        << QPoint(0, 0) << QPoint(10, 0) << QPoint(10, 10) << QPoint(0, 10) << true;
    // Three points on one line define no circle, so d cannot lie inside it and the edge is kept.
    QTest::newRow("collinear a, b, c")
        << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, 0) << QPoint(5, 1) << true;
    QTest::newRow("c equals d") << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, 3) << QPoint(5, 3)
                                << true;
    QTest::newRow("extreme, on the circle") << QPoint(X, X) << QPoint(X + 2 * L, X)
                                            << QPoint(X + L, X - L) << QPoint(X + L, X + L) << true;
    QTest::newRow("extreme, one unit inside")
        << QPoint(X, X) << QPoint(X + 2 * L, X) << QPoint(X + L, X - L) << QPoint(X + L, X + L - 1)
        << false;
    QTest::newRow("extreme, one unit outside")
        << QPoint(X, X) << QPoint(X + 2 * L, X) << QPoint(X + L, X - L) << QPoint(X + L, X + L + 1)
        << true;
}

void TestIntTriangleMesh::inCircle()
{
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(QPoint, c);
    QFETCH(QPoint, d);
    QFETCH(bool, keep);
    // The leading :: reaches the free function; the bare name would find this slot, which takes no
    // arguments.
    QCOMPARE(::inCircle(a, b, c, d), keep);
}

void TestIntTriangleMesh::singleTriangleHasOnlyBoundaryEdges()
{
    const Triangle triangle(QPoint(0, 0), QPoint(4, 0), QPoint(0, 3));
    IntTriangleMesh mesh = buildIntTriangleMesh({triangle});
    QCOMPARE(mesh.edges.size(), 3);
    QVERIFY(mesh.pending.isEmpty());
    for (const IntEdgeAdjacency &adjacency : qAsConst(mesh.edges)) {
        // A boundary edge has its one triangle in first and null in second. The pointers lead to
        // the mesh's own triangles.
        QCOMPARE(adjacency.first, &mesh.triangles[0]);
        QCOMPARE(adjacency.second, nullptr);
    }
    delaunayFlipInt(mesh);
    QCOMPARE(intMeshTriangles(mesh), QList<Triangle> {triangle});
}

void TestIntTriangleMesh::interiorEdgeIsQueuedNewestFirst()
{
    const QList<Triangle> input {Triangle(QPoint(0, 0), QPoint(10, 0), QPoint(5, 1)),
                                 Triangle(QPoint(0, 0), QPoint(5, -1), QPoint(10, 0))};
    const IntTriangleMesh mesh = buildIntTriangleMesh(input);
    // One triangle runs this edge from (0, 0) to (10, 0) and the other runs it back, yet both end
    // up in a single entry: the direction of an edge does not count.
    const Edge shared(QPoint(10, 0), QPoint(0, 0));
    QCOMPARE(mesh.pending, QList<Edge> {shared});
    // Linking puts the newest triangle in first and moves the earlier one to second, so the order
    // of the input decides the order in which a flip sees the two.
    QCOMPARE(mesh.edges.value(shared).first, &mesh.triangles[1]);
    QCOMPARE(mesh.edges.value(shared).second, &mesh.triangles[0]);
    QVERIFY(&mesh.triangles.at(0) != &input.at(0));
}

void TestIntTriangleMesh::flipsEdgeFacingAPointInsideTheCircle_data()
{
    QTest::addColumn<QList<Triangle>>("input");
    QTest::addColumn<QList<Triangle>>("output");

    // (5, 1) lies inside the circle through the other three points, so the shared edge gives way
    // to the one from (5, -1) to (5, 1). The new triangle at (10, 0) takes slot 0 and the one at
    // (0, 0) slot 1.
    QTest::newRow("two slivers")
        << QList<Triangle> {Triangle(QPoint(0, 0), QPoint(10, 0), QPoint(5, 1)),
                            Triangle(QPoint(0, 0), QPoint(5, -1), QPoint(10, 0))}
        << QList<Triangle> {Triangle(QPoint(5, -1), QPoint(5, 1), QPoint(10, 0)),
                            Triangle(QPoint(5, -1), QPoint(5, 1), QPoint(0, 0))};
    const QPoint a(X, X);
    const QPoint b(X + 2 * L, X);
    const QPoint c(X + L, X - L);
    const QPoint d(X + L, X + L - 1);
    QTest::newRow("extreme, one unit inside")
        << QList<Triangle> {Triangle(a, b, d), Triangle(a, c, b)}
        << QList<Triangle> {Triangle(c, d, b), Triangle(c, d, a)};
}

void TestIntTriangleMesh::flipsEdgeFacingAPointInsideTheCircle()
{
    QFETCH(QList<Triangle>, input);
    QFETCH(QList<Triangle>, output);

    IntTriangleMesh mesh = buildIntTriangleMesh(input);
    delaunayFlipInt(mesh);
    QCOMPARE(intMeshTriangles(mesh), output);
    QVERIFY(mesh.pending.isEmpty());

    // Relies on the rows listing the new diagonal first in the first output triangle, and the old
    // shared edge first in the first input triangle.
    const Edge diagonal(output.at(0).point(0), output.at(0).point(1));
    QVERIFY(mesh.isInteriorEdge(diagonal));
    QCOMPARE(mesh.edges.value(diagonal).first, &mesh.triangles[1]);
    QCOMPARE(mesh.edges.value(diagonal).second, &mesh.triangles[0]);
    QVERIFY(!mesh.isInteriorEdge(Edge(input.at(0).point(0), input.at(0).point(1))));
}

void TestIntTriangleMesh::keepsEdges_data()
{
    QTest::addColumn<QList<Triangle>>("input");

    // All four corners are equally far from (5, 5), and a tie keeps the edge. If ties were
    // flipped, the new diagonal would be a tie as well and could be flipped straight back.
    QTest::newRow("cocircular square")
        << QList<Triangle> {Triangle(QPoint(0, 0), QPoint(10, 0), QPoint(10, 10)),
                            Triangle(QPoint(0, 0), QPoint(10, 10), QPoint(0, 10))};
    const QPoint a(X, X);
    const QPoint b(X + 2 * L, X);
    const QPoint c(X + L, X - L);
    QTest::newRow("extreme, cocircular")
        << QList<Triangle> {Triangle(a, b, QPoint(X + L, X + L)), Triangle(a, c, b)};
    QTest::newRow("extreme, one unit outside")
        << QList<Triangle> {Triangle(a, b, QPoint(X + L, X + L + 1)), Triangle(a, c, b)};
    // Both third points lie on one side: flipping would leave the outline.
    QTest::newRow("overlapping triangles, point inside the circle")
        << QList<Triangle> {Triangle(QPoint(0, 0), QPoint(10, 0), QPoint(5, 1)),
                            Triangle(QPoint(0, 0), QPoint(10, 0), QPoint(5, 5))};
    // Two sides of this triangle are the same edge from (0, 0) to (4, 4), so it is its own
    // neighbour there. That fills the entry without overflowing it, and the flip pass has to leave
    // it alone.
    QTest::newRow("degenerate triangle")
        << QList<Triangle> {Triangle(QPoint(0, 0), QPoint(0, 0), QPoint(4, 4))};
}

void TestIntTriangleMesh::keepsEdges()
{
    QFETCH(QList<Triangle>, input);
    IntTriangleMesh mesh = buildIntTriangleMesh(input);
    delaunayFlipInt(mesh);
    QCOMPARE(intMeshTriangles(mesh), input);
}

void TestIntTriangleMesh::duplicateTriangleQueuesEveryEdge()
{
    const Triangle triangle(QPoint(0, 0), QPoint(4, 0), QPoint(0, 3));
    IntTriangleMesh mesh = buildIntTriangleMesh({triangle, triangle});
    // Both copies share all three sides, so each side counts as interior. None is flipped, because
    // the two opposite corners coincide and a point on the circle is not inside it.
    QCOMPARE(mesh.pending.size(), 3);
    for (const Edge &edge : qAsConst(mesh.pending)) {
        QCOMPARE(mesh.edges.value(edge).first, &mesh.triangles[1]);
        QCOMPARE(mesh.edges.value(edge).second, &mesh.triangles[0]);
    }
    delaunayFlipInt(mesh);
    QCOMPARE(intMeshTriangles(mesh), (QList<Triangle> {triangle, triangle}));
}

void TestIntTriangleMesh::workListOperations()
{
    IntTriangleMesh mesh
        = buildIntTriangleMesh({Triangle(QPoint(0, 0), QPoint(10, 0), QPoint(10, 10)),
                                Triangle(QPoint(0, 0), QPoint(10, 10), QPoint(0, 10))});
    const Edge diagonal(QPoint(10, 10), QPoint(0, 0));
    const Edge boundary(QPoint(0, 0), QPoint(10, 0));
    QCOMPARE(mesh.pending, QList<Edge> {diagonal});

    // Queueing an edge that already waits adds no second copy, and a boundary edge is refused
    // because there is no second triangle to flip with.
    mesh.queueEdge(diagonal);
    mesh.queueEdge(boundary);
    QCOMPARE(mesh.pending, QList<Edge> {diagonal});

    // Removing an edge that is not queued does nothing, and a removed edge can be queued again
    // later.
    mesh.unqueueEdge(boundary);
    mesh.unqueueEdge(diagonal);
    QVERIFY(mesh.pending.isEmpty());
    mesh.queueEdge(diagonal);
    QCOMPARE(mesh.pending, QList<Edge> {diagonal});

    const Edge absent(QPoint(50, 50), QPoint(60, 60));
    QVERIFY(!mesh.isInteriorEdge(absent));
    // Asking about an unknown edge leaves an empty entry for it in the table, so the size of edges
    // is no count of real edges after such a query.
    QVERIFY(mesh.edges.contains(absent));

    // A flip needs this pair of steps: unlinking clears the triangle from its edges, and linking
    // it again restores them, with the triangle back in the same slot of the boundary edge.
    mesh.unlinkTriangle(&mesh.triangles[0]);
    QVERIFY(!mesh.isInteriorEdge(diagonal));
    QCOMPARE(mesh.edges.value(boundary).first, nullptr);
    mesh.linkTriangle(&mesh.triangles[0]);
    QVERIFY(mesh.isInteriorEdge(diagonal));
    QCOMPARE(mesh.edges.value(boundary).first, &mesh.triangles[0]);
}

void TestIntTriangleMesh::brokenTriangulationThrows_data()
{
    QTest::addColumn<QList<Triangle>>("input");

    // An edge has room for two triangles, and all three of these lie on the one from (0, 0) to
    // (10, 0).
    QTest::newRow("three triangles on one edge")
        << QList<Triangle> {Triangle(QPoint(0, 0), QPoint(10, 0), QPoint(5, 5)),
                            Triangle(QPoint(0, 0), QPoint(5, -5), QPoint(10, 0)),
                            Triangle(QPoint(0, 0), QPoint(10, 0), QPoint(5, 9))};
    // The degenerate triangle already takes both places of the edge from (0, 0) to (4, 4), so its
    // neighbour is one too many.
    QTest::newRow("degenerate triangle beside a neighbour")
        << QList<Triangle> {Triangle(QPoint(0, 0), QPoint(0, 0), QPoint(4, 4)),
                            Triangle(QPoint(0, 0), QPoint(4, 4), QPoint(4, 0))};
    // All three sides are the same edge, so this single triangle overfills it without help.
    QTest::newRow("all corners equal")
        << QList<Triangle> {Triangle(QPoint(1, 1), QPoint(1, 1), QPoint(1, 1))};
}

void TestIntTriangleMesh::brokenTriangulationThrows()
{
    QFETCH(QList<Triangle>, input);
    const QList<Triangle> before = input;
    try {
        buildIntTriangleMesh(input);
        QFAIL("no error");
    } catch (const Error &error) {
        // The error is caught through its base class, and the cast checks that the concrete type
        // survived the throw.
        QVERIFY(dynamic_cast<const TracerError *>(&error));
        QCOMPARE(error.toString(), QStringLiteral("Broken triangulation"));
    }
    // A failed build must leave the caller's list as it was.
    QCOMPARE(input, before);
}

void TestIntTriangleMesh::emptyInputGivesEmptyMesh()
{
    IntTriangleMesh mesh = buildIntTriangleMesh({});
    QVERIFY(mesh.edges.isEmpty());
    QVERIFY(mesh.pending.isEmpty());
    delaunayFlipInt(mesh);
    QVERIFY(intMeshTriangles(mesh).isEmpty());
}

// The moc file included below supplies the meta-object code for the Q_OBJECT class above; as that
// class is defined in a source file, linking fails without the include.
VELTRANE_TEST_GUILESS_MAIN(TestIntTriangleMesh)
#include "tst_inttrianglemesh.moc"
