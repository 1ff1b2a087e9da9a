/*
 * Checks how a triangle list becomes a mesh of edge records, how the flip pass refines it, and the
 * in-circle test behind the flips. A test builds the mesh with buildTriangleMesh, which also fills
 * the pending queue with edges that have a triangle on both sides; delaunayFlip then works that
 * queue down to empty, and meshTriangles reads the result back. The edge records hold pointers
 * into the mesh's own triangle list, so several tests compare addresses rather than values. The
 * other half of the tests feeds inCircleF directly, where true means the shared edge may stay.
 * Degenerate, duplicate and overlapping input is covered too, because the builder accepts some of
 * it and throws on the rest.
 */
#include "testmain.h"
#include "tracererror.h"
#include "trianglemesh.h"

#include <QMatrix4x4>
#include <QRandomGenerator>

using Triangles = QList<TriangleF>;

class TestTriangleMesh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyListGivesEmptyMesh();
    void singleTriangleHasOnlyBoundaryEdges();
    // Qt Test runs a slot ending in _data first to fill a table, then calls the slot of the same
    // name once per row. The two names must therefore stay in step.
    void refinement_data();
    void refinement();
    void interiorEdgeKeepsTheLaterTriangleFirst();
    void duplicateTriangleQueuesAllEdges();
    void degenerateTriangleAloneIsAccepted();
    void brokenTriangulationThrows_data();
    void brokenTriangulationThrows();
    void queueKeepsEachEdgeOnce();
    void inCircleMatchesTheIntegerTestOnIntegerPoints();
    void inCircleUsesTheRealCoordinates_data();
    void inCircleUsesTheRealCoordinates();
    void nonConvexQuadrilateralIsNeverFlipped();
    void queuedEdgeWithoutTwoSidesIsSkipped_data();
    void queuedEdgeWithoutTwoSidesIsSkipped();
};

void TestTriangleMesh::emptyListGivesEmptyMesh()
{
    // An empty list is valid input: neither the build nor the flip pass may throw or touch a first
    // element.
    TriangleMesh mesh = buildTriangleMesh({});
    delaunayFlip(mesh);
    QVERIFY(meshTriangles(mesh).isEmpty());
    QVERIFY(mesh.edges.isEmpty());
}

void TestTriangleMesh::singleTriangleHasOnlyBoundaryEdges()
{
    const TriangleF triangle(QPointF(0, 0), QPointF(4, 0), QPointF(0, 3));
    TriangleMesh mesh = buildTriangleMesh({triangle});
    QCOMPARE(mesh.edges.size(), 3);
    QVERIFY(mesh.pending.isEmpty());
    // A lone triangle fills just the first side of its records. The null second side is what marks
    // a boundary edge and keeps it out of the pending queue.
    for (const EdgeAdjacency &adjacency : qAsConst(mesh.edges)) {
        QCOMPARE(adjacency.first, &mesh.triangles[0]);
        QVERIFY(!adjacency.second);
    }
    delaunayFlip(mesh);
    QCOMPARE(meshTriangles(mesh), Triangles {triangle});
}

void TestTriangleMesh::refinement_data()
{
    QTest::addColumn<Triangles>("input");
    QTest::addColumn<Triangles>("refined");

    const Triangles square {TriangleF(QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)),
                            TriangleF(QPointF(0, 0), QPointF(10, 10), QPointF(0, 10))};
    // All four corners lie on the circle around (5,5), so the fourth is on it, not inside. A tie
    // has to keep the edge; otherwise the two diagonals could be swapped for one another without
    // end.
    QTest::newRow("cocircular square keeps its diagonal") << square << square;
    // The circle through (0,0), (10,0) and (5,1) has its centre at (5,-12) and radius 13. The
    // opposite corner (5,-1) is 11 away from that centre, so it lies inside and the long edge
    // gives way to the one from (5,-1) to (5,1).
    QTest::newRow("thin pair flips its long edge")
        << Triangles {TriangleF(QPointF(0, 0), QPointF(10, 0), QPointF(5, 1)),
                      TriangleF(QPointF(0, 0), QPointF(5, -1), QPointF(10, 0))}
        << Triangles {TriangleF(QPointF(5, -1), QPointF(5, 1), QPointF(10, 0)),
                      TriangleF(QPointF(5, -1), QPointF(5, 1), QPointF(0, 0))};
    const Triangles integerFan {TriangleF(QPointF(0, 0), QPointF(8, 0), QPointF(8, 1)),
                                TriangleF(QPointF(0, 0), QPointF(8, 1), QPointF(4, 4))};
    // The first triangle's circle has its centre at (4,0.5) and a radius of about 4.03. The corner
    // (4,4) is 3.5 away, so the shared edge from (0,0) to (8,1) is replaced by the one from (4,4)
    // to (8,0).
    QTest::newRow("integer pair flips")
        << integerFan
        << Triangles {TriangleF(QPointF(4, 4), QPointF(8, 0), QPointF(8, 1)),
                      TriangleF(QPointF(4, 4), QPointF(8, 0), QPointF(0, 0))};
}

void TestTriangleMesh::refinement()
{
    QFETCH(Triangles, input);
    QFETCH(Triangles, refined);
    const Triangles original = input;
    TriangleMesh mesh = buildTriangleMesh(input);
    delaunayFlip(mesh);
    QCOMPARE(meshTriangles(mesh), refined);
    QCOMPARE(input, original);
    QVERIFY(mesh.pending.isEmpty());
}

void TestTriangleMesh::interiorEdgeKeepsTheLaterTriangleFirst()
{
    TriangleMesh mesh
        = buildTriangleMesh({TriangleF(QPointF(0, 0), QPointF(10, 0), QPointF(5, 1)),
                             TriangleF(QPointF(0, 0), QPointF(5, -1), QPointF(10, 0))});
    // Given in the opposite direction to the first triangle's own edge: lookups must not depend on
    // the order of the ends.
    const EdgeF shared(QPointF(10, 0), QPointF(0, 0));
    QCOMPARE(mesh.pending, QList<EdgeF> {shared});
    // Comparing addresses shows that the record points at the mesh's own triangles and not at
    // copies. The triangle added last takes the first side and moves the earlier one to the
    // second.
    QCOMPARE(mesh.edges.value(shared).first, &mesh.triangles[1]);
    QCOMPARE(mesh.edges.value(shared).second, &mesh.triangles[0]);
    QVERIFY(mesh.isInteriorEdge(shared));
    // A boundary edge and an edge the mesh has never seen both answer false, so a caller need not
    // look the edge up beforehand.
    QVERIFY(!mesh.isInteriorEdge(EdgeF(QPointF(0, 0), QPointF(5, 1))));
    QVERIFY(!mesh.isInteriorEdge(EdgeF(QPointF(7, 7), QPointF(8, 8))));
}

void TestTriangleMesh::duplicateTriangleQueuesAllEdges()
{
    const TriangleF triangle(QPointF(0, 0), QPointF(4, 0), QPointF(0, 3));
    TriangleMesh mesh = buildTriangleMesh({triangle, triangle});
    // The twins share all three edges, so each record has two sides and is queued.
    QCOMPARE(mesh.pending.size(), 3);
    for (const EdgeAdjacency &adjacency : qAsConst(mesh.edges)) {
        QCOMPARE(adjacency.first, &mesh.triangles[1]);
        QCOMPARE(adjacency.second, &mesh.triangles[0]);
    }
    delaunayFlip(mesh);
    // The corner opposite a shared edge is the same point in both twins. It lies on the circle
    // through the corners, which counts as keep, so nothing flips.
    QCOMPARE(meshTriangles(mesh), Triangles({triangle, triangle}));
}

void TestTriangleMesh::degenerateTriangleAloneIsAccepted()
{
    const TriangleF triangle(QPointF(0, 0), QPointF(0, 0), QPointF(3, 1));
    TriangleMesh mesh = buildTriangleMesh({triangle});
    // With two equal corners, the edges from (0,0) to (3,1) and back are the same edge. The one
    // triangle is recorded on it twice, which fills both sides and queues it; the edge of zero
    // length is met once and stays a boundary.
    QCOMPARE(mesh.pending.size(), 1);
    const EdgeAdjacency adjacency = mesh.edges.value(mesh.pending.first());
    QCOMPARE(adjacency.first, adjacency.second);
    delaunayFlip(mesh);
    QCOMPARE(meshTriangles(mesh), Triangles {triangle});
}

void TestTriangleMesh::brokenTriangulationThrows_data()
{
    QTest::addColumn<Triangles>("input");
    const QPointF a(0, 0), b(10, 0);
    // An edge record has room for two triangles, so the third one on the edge from a to b cannot
    // be stored.
    QTest::newRow("three triangles on one edge")
        << Triangles {TriangleF(a, b, QPointF(5, 1)), TriangleF(a, QPointF(5, -1), b),
                      TriangleF(a, b, QPointF(5, 3))};
    // The first triangle already takes both sides of the edge from a to b by itself, so the second
    // triangle is one too many.
    QTest::newRow("two equal corners on a shared edge")
        << Triangles {TriangleF(a, a, b), TriangleF(a, b, QPointF(5, 1))};
    // The edge from a to a occurs three times within this single triangle, so it fails without any
    // neighbour.
    QTest::newRow("three equal corners") << Triangles {TriangleF(a, a, a)};
}

void TestTriangleMesh::brokenTriangulationThrows()
{
    QFETCH(Triangles, input);
    try {
        buildTriangleMesh(input);
        // QFAIL records the failure and returns from the slot, so a build that does not throw
        // cannot pass unnoticed.
        QFAIL("no error");
    } catch (const Error &error) {
        // The error is caught by its base class, as a general handler would do it, and the cast
        // then checks the type that was really thrown.
        QVERIFY(dynamic_cast<const TracerError *>(&error));
        QCOMPARE(error.toString(), QStringLiteral("Broken triangulation"));
        QVERIFY(!error.isWarning());
    }
}

void TestTriangleMesh::queueKeepsEachEdgeOnce()
{
    TriangleMesh mesh
        = buildTriangleMesh({TriangleF(QPointF(0, 0), QPointF(10, 0), QPointF(5, 1)),
                             TriangleF(QPointF(0, 0), QPointF(5, -1), QPointF(10, 0))});
    const EdgeF shared(QPointF(0, 0), QPointF(10, 0));
    // The build has queued this edge already, so queueing it again must add nothing.
    mesh.queueEdge(shared);
    // This is a boundary edge. With no second triangle there is nothing to flip, so queueEdge
    // leaves it out and the size stays 1.
    mesh.queueEdge(EdgeF(QPointF(0, 0), QPointF(5, 1)));
    QCOMPARE(mesh.pending.size(), 1);
    // The ends are swapped and one is off by 1e-14, so removal has to go by the fuzzy equality of
    // edges, not by exact coordinates.
    mesh.unqueueEdge(EdgeF(QPointF(10, 0), QPointF(0, 1e-14)));
    QVERIFY(mesh.pending.isEmpty());
    // The edge is gone by now; removing an absent edge must do nothing.
    mesh.unqueueEdge(shared);
}

// The determinant test on coordinates truncated to integers, which decided
// the flips before; on integer points the real test must agree with it.
static bool truncatingInCircle(const QPointF &a, const QPointF &b, const QPointF &c,
                               const QPointF &d)
{
    const QPoint points[4] = {QPoint(int(a.x()), int(a.y())), QPoint(int(b.x()), int(b.y())),
                              QPoint(int(c.x()), int(c.y())), QPoint(int(d.x()), int(d.y()))};
    // The determinant's sign tells on which side of the circle d lies, but it turns round with the
    // winding of a, b and c. With (0,0), (1,0), (0,1) and d = (2,2) it is 8 - 2 - 2 = 4, positive
    // for a point outside.
    QMatrix4x4 matrix;
    for (int row = 0; row < 4; ++row) {
        const QPoint &p = points[row];
        matrix.setRow(row, QVector4D(1, p.x(), p.y(), p.x() * p.x() + p.y() * p.y()));
    }
    const QPoint &pa = points[0], &pb = points[1], &pc = points[2];
    const int orientation = pa.x() * pb.y() + pb.x() * pc.y() + pc.x() * pa.y() - pb.x() * pa.y()
        - pc.x() * pb.y() - pa.x() * pc.y();
    // Multiplying by the orientation cancels the winding. Zero covers both a point on the circle
    // and three collinear corners, and both mean keep.
    return double(orientation) * double(matrix.determinant()) >= 0.0;
}

void TestTriangleMesh::inCircleMatchesTheIntegerTestOnIntegerPoints()
{
    // The fixed seed gives the same points on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        // The small range makes collinear, coinciding and cocircular points frequent, which are
        // the ties where the two tests could part. In the large one, x² + y² is at most 320,000,
        // which a float still holds exactly.
        const int range = round % 2 ? 12 : 400;
        QPointF points[4];
        for (QPointF &point : points)
            point = QPointF(random.bounded(-range, range), random.bounded(-range, range));
        QCOMPARE(inCircleF(points[0], points[1], points[2], points[3]),
                 truncatingInCircle(points[0], points[1], points[2], points[3]));
    }
}

void TestTriangleMesh::inCircleUsesTheRealCoordinates_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("c");
    QTest::addColumn<QPointF>("d");
    QTest::addColumn<bool>("keep");
    // Truncated, (0.5,0.5) and (0,1) become (0,0) and (0,1): a different circle.
    QTest::newRow("fractional corners")
        << QPointF(0.5, 0.5) << QPointF(3.5, -5) << QPointF(0, 1) << QPointF(2.5, 1.5) << true;
    // The circle has its centre at (0.5,0) and radius 0.5, and d is 0.25 from the centre.
    // Truncation would put (0.5,0.5) onto (0,0), leaving a flat triangle and the answer keep.
    QTest::newRow("half-pixel point inside")
        << QPointF(0, 0) << QPointF(1, 0) << QPointF(0.5, 0.5) << QPointF(0.5, -0.25) << false;
    QTest::newRow("half-pixel point on the circle")
        << QPointF(0, 0) << QPointF(1, 0) << QPointF(0.5, 0.5) << QPointF(0.5, -0.5) << true;
    // The same circle and point as in the inside row, with a and b exchanged: the answer must not
    // depend on the winding.
    QTest::newRow("either winding")
        << QPointF(1, 0) << QPointF(0, 0) << QPointF(0.5, 0.5) << QPointF(0.5, -0.25) << false;
    QTest::newRow("collinear corners keep")
        << QPointF(0, 0) << QPointF(1, 1) << QPointF(2, 2) << QPointF(1, 0) << true;
}

void TestTriangleMesh::inCircleUsesTheRealCoordinates()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, c);
    QFETCH(QPointF, d);
    QFETCH(bool, keep);
    QCOMPARE(inCircleF(a, b, c, d), keep);
}

void TestTriangleMesh::nonConvexQuadrilateralIsNeverFlipped()
{
    // Overlapping triangles on one side of their edge: d lies inside the
    // circle, but flipping would cover area that neither triangle covers.
    const QPointF a(0, 0), b(10, 0), c(5, 8), d(5, 2);
    // The circle has its centre at (5,2.4375) and radius 5.5625, so d is well inside. The
    // in-circle test alone would ask for a flip, and the unchanged triangles below show that a
    // second condition holds it back.
    QVERIFY(!inCircleF(a, b, c, d));
    const Triangles input {TriangleF(a, b, c), TriangleF(b, a, d)};
    TriangleMesh mesh = buildTriangleMesh(input);
    QCOMPARE(mesh.pending.size(), 1);
    delaunayFlip(mesh);
    QCOMPARE(meshTriangles(mesh), input);
}

void TestTriangleMesh::queuedEdgeWithoutTwoSidesIsSkipped_data()
{
    QTest::addColumn<Triangles>("input");
    QTest::addColumn<QPolygonF>("queued"); // the ends of an edge queued by hand, if any

    const QPointF a(0, 0), b(4, 0), c(0, 3);
    QTest::newRow("boundary edge")
        << Triangles {TriangleF(a, b, c)} << QPolygonF(QVector<QPointF> {a, b});
    QTest::newRow("absent edge") << Triangles {TriangleF(a, b, c)}
                                 << QPolygonF(QVector<QPointF> {a, QPointF(9, 9)});
    // Three corners within the fuzzy tolerance of one another (all near the
    // origin) merge the records of distinct edges.
    const QPointF low(236770121744384.0, 236770121744384.0);
    const QPointF mid(236770121744384.0, 249589139505152.0);
    const QPointF high(236770121744384.0, 450756045963264.0);
    QTest::newRow("corners within the fuzzy tolerance")
        << Triangles {TriangleF(high, QPointF(7.389887581463355e-40, 0), low),
                      TriangleF(mid, QPointF(3.5032461608120427e-43, 8.021019798109074e-39), low),
                      TriangleF(mid, QPointF(0, 8.021019798109074e-39), low)}
        << QPolygonF();
}

void TestTriangleMesh::queuedEdgeWithoutTwoSidesIsSkipped()
{
    QFETCH(Triangles, input);
    QFETCH(QPolygonF, queued);
    TriangleMesh mesh = buildTriangleMesh(input);
    // Appended straight to the list because queueEdge would drop an edge without two sides. The
    // fuzzy row has nothing to append: its build alone must leave an edge pending, as the next
    // check demands.
    if (!queued.isEmpty())
        mesh.pending.append(EdgeF(queued.first(), queued.last()));
    QVERIFY(!mesh.pending.isEmpty());
    delaunayFlip(mesh);
    // A skipped edge must still leave the queue, or the flip pass would never end.
    QVERIFY(mesh.pending.isEmpty());
    QCOMPARE(meshTriangles(mesh), input);
}

// The .moc file is included after the class because Q_OBJECT stands in a source file, where the
// generated code needs to see the full class.
VELTRANE_TEST_GUILESS_MAIN(TestTriangleMesh)
#include "tst_trianglemesh.moc"
