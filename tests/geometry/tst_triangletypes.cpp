/*
 * Checks the integer and floating-point triangle and edge types that the mesh code rests on.
 * Corners keep the order they are given in, while an edge sorts its two ends, so that both
 * directions yield the same edge. The floating-point types compare with a tolerance, which hashing
 * has to respect and which one of the two edge orders does not survive. Most tests run the same
 * figures through both families of types, so a change to one of them shows up against the other.
 */
#include "edge.h"
#include "edgef.h"
#include "testmain.h"
#include "triangle.h"
#include "trianglef.h"

#include <algorithm>

class TestTriangleTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultTriangleIsDegenerate();
    void edgesRunFromCornerToCorner();
    void thirdPointForEveryCornerOrder_data();
    void thirdPointForEveryCornerOrder();
    void fuzzyEqualityOfDoubleTypes_data();
    void fuzzyEqualityOfDoubleTypes();
    void areaAndWinding();
    void quarterTurns_data();
    void quarterTurns();
    void translateAndPolygon();
    void edgeOrder();
    void edgeOrderDecidedBySecondPointsOnlyWhenFirstAreFuzzyEqual();
    void equalEdgesHashAlike();
    void debugText();
};

void TestTriangleTypes::defaultTriangleIsDegenerate()
{
    TriangleF triangle;
    QCOMPARE(triangle.area(), 0.0);
    // Zero area does not count as counter-clockwise, so makeCounterClockwise still acts on such a
    // triangle. The result must equal a default one all the same.
    QVERIFY(!triangle.isCounterClockwise());
    triangle.makeCounterClockwise();
    QCOMPARE(triangle, TriangleF());
}

void TestTriangleTypes::edgesRunFromCornerToCorner()
{
    const TriangleF triangle(QPointF(0, 0), QPointF(4, 0), QPointF(0, 3));
    // The last edge wraps round from the third corner to the first, and edge() keeps that
    // direction.
    QCOMPARE(triangle.edge(2), QLineF(QPointF(0, 3), QPointF(0, 0)));
    const EdgeF edge(triangle.edge(2));
    // Building an EdgeF drops the direction: the line runs from (0,3) to (0,0), yet (0,0) comes
    // first. Where x is equal, the smaller y leads.
    QCOMPARE(edge.first(), QPointF(0, 0));
    QCOMPARE(edge.second(), QPointF(0, 3));

    const Triangle integer(QPoint(0, 0), QPoint(4, 0), QPoint(0, 3));
    QCOMPARE(integer.edge(0), QLine(QPoint(0, 0), QPoint(4, 0)));
    QCOMPARE(Edge(QPoint(1, 5), QPoint(1, 2)).first(), QPoint(1, 2));
    QCOMPARE(Edge(QPoint(1, 5), QPoint(1, 2)), Edge(QPoint(1, 2), QPoint(1, 5)));
    QCOMPARE(EdgeF(QPointF(1, 5), QPointF(1, 2)).first(), QPointF(1, 2));
    QCOMPARE(EdgeF(QPointF(1, 5), QPointF(1, 2)), EdgeF(QPointF(1, 2), QPointF(1, 5)));
}

void TestTriangleTypes::thirdPointForEveryCornerOrder_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("third");
    // All six orders of the corners, so that a thirdPoint that skips a position or relies on the
    // winding fails in at least one row.
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto &order : orders)
        QTest::addRow("%d%d%d", order[0], order[1], order[2]) << order[0] << order[1] << order[2];
}

void TestTriangleTypes::thirdPointForEveryCornerOrder()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, third);
    const QPoint corners[3] = {QPoint(0, 0), QPoint(4, 0), QPoint(0, 3)};
    const Triangle integer(corners[first], corners[second], corners[third]);
    // The two known corners are passed in both directions, since a caller holding a sorted edge
    // cannot know how the triangle runs along it.
    QCOMPARE(integer.thirdPoint(QPoint(4, 0), QPoint(0, 0)), QPoint(0, 3));
    QCOMPARE(integer.thirdPoint(QPoint(0, 0), QPoint(4, 0)), QPoint(0, 3));
    const TriangleF real(corners[first], corners[second], corners[third]);
    QCOMPARE(real.thirdPoint(QPointF(4, 0), QPointF(0, 0)), QPointF(0, 3));
    QCOMPARE(real.thirdPoint(QPointF(0, 3), QPointF(4, 0)), QPointF(0, 0));
}

void TestTriangleTypes::fuzzyEqualityOfDoubleTypes_data()
{
    QTest::addColumn<QPointF>("nearlyA");
    QTest::addColumn<bool>("equal");
    QTest::newRow("relative 1e-13") << QPointF(4 * (1 + 1e-13), 0) << true;
    // A purely relative comparison never finds zero equal to anything but zero. This row therefore
    // needs an absolute tolerance, and the next one, at 1e-11, shows that it ends below that.
    QTest::newRow("zero against 1e-13") << QPointF(4, 1e-13) << true;
    QTest::newRow("zero against 1e-11") << QPointF(4, 1e-11) << false;
}

void TestTriangleTypes::fuzzyEqualityOfDoubleTypes()
{
    QFETCH(QPointF, nearlyA);
    QFETCH(bool, equal);
    const QPointF a(4, 0), b(0, 0), c(0, 3);
    const TriangleF triangle(a, b, c);
    QCOMPARE(triangle == TriangleF(nearlyA, b, c), equal);
    QCOMPARE(EdgeF(a, c) == EdgeF(nearlyA, c), equal);
    // Where the point is too far from the corner, the lookup must not answer c as if it had
    // matched.
    QCOMPARE(triangle.thirdPoint(nearlyA, b) == c, equal);
}

void TestTriangleTypes::areaAndWinding()
{
    TriangleF real(QPointF(0, 0), QPointF(4, 0), QPointF(0, 3));
    // The area is signed: 4 * 3 / 2 = 6 for this winding and -6 once two corners are exchanged.
    QCOMPARE(real.area(), 6.0);
    QVERIFY(real.isCounterClockwise());
    real = TriangleF(QPointF(0, 0), QPointF(0, 3), QPointF(4, 0));
    QCOMPARE(real.area(), -6.0);
    // The winding is turned by exchanging the second and third corner; the first one stays in
    // place.
    real.makeCounterClockwise();
    QCOMPARE(real, TriangleF(QPointF(0, 0), QPointF(4, 0), QPointF(0, 3)));

    // Exact in 64 bits where a double sum would lose the half.
    Triangle big(QPoint(-2000000000, -2000000000), QPoint(2000000000, -1999999999),
                 QPoint(2000000000, -1999999998));
    // Seen from the first corner, the others are at (4000000000, 1) and (4000000000, 2). The cross
    // product is 8000000000 - 4000000000, and half of it is 2000000000. The differences alone
    // already exceed a 32-bit int.
    QCOMPARE(big.area(), 2000000000.0);
    QVERIFY(big.isCounterClockwise());
    Triangle flat(QPoint(0, 0), QPoint(1, 1), QPoint(2, 2));
    // A flat triangle has no winding to correct, yet its last two corners are exchanged, because
    // the test is for a positive area and not for a negative one.
    flat.makeCounterClockwise();
    QCOMPARE(flat, Triangle(QPoint(0, 0), QPoint(2, 2), QPoint(1, 1)));
}

void TestTriangleTypes::quarterTurns_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QPoint>("expected");
    // In an area 10 wide and 20 high, a quarter turn takes (x, y) to (20 - y, x), so (1,2) becomes
    // (18,1). The half turn gives (10 - 1, 20 - 2) = (9,18), and 270 gives (y, 10 - x) = (2,9).
    QTest::newRow("90") << 90 << QPoint(18, 1);
    QTest::newRow("-90 acts as 270") << -90 << QPoint(2, 9);
    QTest::newRow("180") << 180 << QPoint(9, 18);
    QTest::newRow("450 acts as 90") << 450 << QPoint(18, 1);
    QTest::newRow("45 does nothing") << 45 << QPoint(1, 2);
    // Unlike -90, this angle is not brought into range, so the triangle stays as it was.
    QTest::newRow("-450 does nothing") << -450 << QPoint(1, 2);
}

void TestTriangleTypes::quarterTurns()
{
    QFETCH(int, angle);
    QFETCH(QPoint, expected);
    const QSize size(10, 20);
    Triangle integer(QPoint(1, 2), QPoint(3, 2), QPoint(1, 5));
    const bool wasCounterClockwise = integer.isCounterClockwise();
    integer.rotate(angle, size);
    QCOMPARE(integer.point(0), expected);
    // A rotation keeps the winding. Mixing up the width and height formulas into a mirror image
    // would reverse it, which the single corner checked above might not reveal.
    QCOMPARE(integer.isCounterClockwise(), wasCounterClockwise);
    TriangleF real(QPointF(1, 2), QPointF(3, 2), QPointF(1, 5));
    real.rotate(angle, size);
    QCOMPARE(real.point(0), QPointF(expected));
}

void TestTriangleTypes::translateAndPolygon()
{
    TriangleF real(QPointF(0.5, 0), QPointF(4, 0), QPointF(0, 3));
    real.translate(1, -2);
    // The polygon has three points; the first corner is not repeated at the end to close it.
    QCOMPARE(real.toPolygon(), QPolygonF({QPointF(1.5, -2), QPointF(5, -2), QPointF(1, 1)}));
    Triangle integer(QPoint(0, 0), QPoint(4, 0), QPoint(0, 3));
    integer.translate(1, -2);
    QCOMPARE(integer.toPolygon(), QPolygon({QPoint(1, -2), QPoint(5, -2), QPoint(1, 1)}));
}

void TestTriangleTypes::edgeOrder()
{
    // Sorting goes by the first ends, and the second ends settle ties: (0,0) comes before (0,9),
    // then (5,0) before (5,1).
    QList<EdgeF> edges {EdgeF(QPointF(0, 9), QPointF(1, 0)), EdgeF(QPointF(0, 0), QPointF(5, 1)),
                        EdgeF(QPointF(0, 0), QPointF(5, 0))};
    std::sort(edges.begin(), edges.end(), edgeFLessThan);
    QCOMPARE(edges,
             QList<EdgeF>({EdgeF(QPointF(0, 0), QPointF(5, 0)), EdgeF(QPointF(0, 0), QPointF(5, 1)),
                           EdgeF(QPointF(0, 9), QPointF(1, 0))}));
    // An edge must not be less than itself, since std::sort requires a strict order.
    QVERIFY(!edgeFLessThan(edges[0], edges[0]));

    QList<Edge> integer {Edge(QPoint(0, 9), QPoint(1, 0)), Edge(QPoint(0, 0), QPoint(5, 1)),
                         Edge(QPoint(0, 0), QPoint(5, 0))};
    std::sort(integer.begin(), integer.end(), edgeLessThan);
    QCOMPARE(integer.first(), Edge(QPoint(0, 0), QPoint(5, 0)));
    QCOMPARE(integer.last(), Edge(QPoint(0, 9), QPoint(1, 0)));
    QVERIFY(!edgeLessThan(integer[0], integer[0]));
}

void TestTriangleTypes::edgeOrderDecidedBySecondPointsOnlyWhenFirstAreFuzzyEqual()
{
    const EdgeF l(QPointF(1, 1), QPointF(9, 9));
    const EdgeF r(QPointF(1 + 1e-14, 1), QPointF(2, 2));
    // Both directions hold at once. l precedes r because 1 is below 1 + 1e-14; r precedes l
    // because the first ends count as equal and (2,2) comes before (9,9). With such edges,
    // edgeFLessThan is no valid order for std::sort.
    QVERIFY(edgeFLessThan(l, r));
    QVERIFY(edgeFLessThan(r, l));
    // The order the mesh sorts its edges with stays consistent for them.
    QVERIFY(l.isExactlyBefore(r));
    QVERIFY(!r.isExactlyBefore(l));
    QVERIFY(!l.isExactlyBefore(l));
}

void TestTriangleTypes::equalEdgesHashAlike()
{
    // The ends are swapped and one is off by 1e-13, but the two edges are equal. Equal keys need
    // equal hashes, or a lookup in a Qt hash would miss the stored entry.
    QCOMPARE(qHash(EdgeF(QPointF(1, 2), QPointF(3, 4))),
             qHash(EdgeF(QPointF(3 + 1e-13, 4), QPointF(1, 2))));
    QCOMPARE(qHash(Edge(QPoint(1, 2), QPoint(3, 4))), qHash(Edge(QPoint(3, 4), QPoint(1, 2))));
    // Far outside the int range the coordinates saturate at the range's ends,
    // whose sums wrap instead of overflowing: -2^31 + (2^31 - 1) in both.
    QCOMPARE(qHash(EdgeF(QPointF(-1e30, 1e30), QPointF(1e30, -1e30))), qHash(qMakePair(-1, -1)));
    // (2^31 - 1) + 257 (2^31 - 1) and -(2^31 - 1) + 257 (2^31 - 1), modulo 2^32.
    QCOMPARE(qHash(Edge(QPoint(2147483647, -2147483647), QPoint(2147483647, 2147483647))),
             qHash(qMakePair(-258, -256)));
}

void TestTriangleTypes::debugText()
{
    QString text;
    // The trailing "x" shows that printing a triangle leaves the stream's automatic spacing
    // switched on for what follows.
    QDebug(&text) << Triangle(QPoint(1, 2), QPoint(3, 4), QPoint(5, 6)) << "x";
    QCOMPARE(text, QStringLiteral("Triangle(1,2, 3,4, 5,6) x "));
    // QDebug appends to the string, so the earlier output has to go first.
    text.clear();
    QDebug(&text) << TriangleF(QPointF(1.5, 2), QPointF(3, 4), QPointF(5, 6));
    QCOMPARE(text, QStringLiteral("TriangleF(1.5,2, 3,4, 5,6) "));
}

VELTRANE_TEST_GUILESS_MAIN(TestTriangleTypes)
#include "tst_triangletypes.moc"
