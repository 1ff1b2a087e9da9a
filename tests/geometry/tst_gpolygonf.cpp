/*
 * Checks the polygon's signed area, winding, closing, flips and rotation, including results that
 * depend on single-precision rounding. The sign of the area drives the winding tests: positive
 * means counter-clockwise with y pointing up, and zero falls on the clockwise side. Expected
 * values are full point lists, since the order of the points and the starting point are part of
 * the result. Several tests fix rounding on purpose, so more exact arithmetic in the polygon would
 * make them fail.
 */
#include "gpolygonf.h"
#include "testmain.h"

#include <cmath>

using Points = QVector<QPointF>;

class TestGPolygonF : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyPolygonStaysEmpty();
    void areaAndWinding_data();
    void areaAndWinding();
    void hasAreaAboveTheTolerance_data();
    void hasAreaAboveTheTolerance();
    void singlePrecisionDecidesOrientation();
    void reWindingSharesDataWhenNothingChanges();
    void closedAppendsTheFirstPoint();
    void flipsMirrorAboutTheCentreLine();
    void rotation_data();
    void rotation();
    void rotationUsesTheFloatAngle();
    void fromRectKeepsTheCornerOrder();
};

// A failed check returns from this helper only, not from the test that called it, so the call
// should be the last step there. The sizes are compared first because the loop indexes both lists
// by the actual size.
static void comparePoints(const QPolygonF &actual, const Points &expected, double tolerance)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        if (std::abs(actual.at(i).x() - expected.at(i).x()) > tolerance
            || std::abs(actual.at(i).y() - expected.at(i).y()) > tolerance)
            QFAIL(qPrintable(QStringLiteral("point %1 is (%2, %3), expected (%4, %5)")
                                 .arg(i)
                                 .arg(actual.at(i).x())
                                 .arg(actual.at(i).y())
                                 .arg(expected.at(i).x())
                                 .arg(expected.at(i).y())));
    }
}

void TestGPolygonF::emptyPolygonStaysEmpty()
{
    const GPolygonF empty;
    QCOMPARE(empty.area(), 0.0f);
    QVERIFY(!empty.isCounterClockwise());
    // There is no first point to repeat, so closing must add nothing.
    QVERIFY(empty.closed().isEmpty());
    QVERIFY(empty.reversed().isEmpty());
    QVERIFY(empty.toCounterClockwise().isEmpty());
    QVERIFY(empty.toClockwise().isEmpty());
    QVERIFY(empty.flippedHorizontally().isEmpty());
    QVERIFY(empty.flippedVertically().isEmpty());
    QVERIFY(empty.rotated(30).isEmpty());
}

void TestGPolygonF::areaAndWinding_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<float>("area");
    QTest::addColumn<Points>("counterClockwise");
    QTest::addColumn<Points>("clockwise");

    const QPointF a(0, 0), b(3, 1);
    // Zero area is not counter-clockwise, so toCounterClockwise() reverses the two points while
    // toClockwise() leaves them alone.
    QTest::newRow("two points have no area")
        << Points {a, b} << 0.0f << Points {b, a} << Points {a, b};
    const Points line {QPointF(0, 0), QPointF(1, 1), QPointF(2, 2)};
    QTest::newRow("collinear points count as clockwise")
        << line << 0.0f << Points {line[2], line[1], line[0]} << line;
    const Points square {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    // The exact reverse of the list above: re-winding makes the first point the last and does not
    // rotate the list to keep its start.
    const Points squareCw {QPointF(0, 1), QPointF(1, 1), QPointF(1, 0), QPointF(0, 0)};
    QTest::newRow("counter-clockwise square") << square << 1.0f << square << squareCw;
    QTest::newRow("clockwise square") << squareCw << -1.0f << square << squareCw;
}

void TestGPolygonF::areaAndWinding()
{
    QFETCH(Points, points);
    QFETCH(float, area);
    QFETCH(Points, counterClockwise);
    QFETCH(Points, clockwise);

    const GPolygonF polygon(points);
    QCOMPARE(polygon.area(), area);
    QCOMPARE(polygon.isCounterClockwise(), area > 0);
    QCOMPARE(QPolygonF(polygon.toCounterClockwise()), QPolygonF(counterClockwise));
    QCOMPARE(QPolygonF(polygon.toClockwise()), QPolygonF(clockwise));
}

void TestGPolygonF::hasAreaAboveTheTolerance_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("hasArea");

    QTest::newRow("two points") << Points {{0, 0}, {3, 1}} << false;
    QTest::newRow("a line there and back") << Points {{4.5, 8}, {4.5, 2}, {4.5, 9}} << false;
    // The area is 1000 * 1e-6 / 2 = 0.0005, on the other side of the tolerance from the 0.005 of
    // the next row.
    QTest::newRow("a sliver under the tolerance")
        << Points {{0, 0}, {1000, 0}, {0, 1e-6}} << false;
    QTest::newRow("thin above the tolerance") << Points {{0, 0}, {1, 0}, {0, 0.01}} << true;
    // The signed area is -1 here, so the tolerance has to apply to its magnitude.
    QTest::newRow("clockwise square") << Points {{0, 1}, {1, 1}, {1, 0}, {0, 0}} << true;
    // Products of these coordinates are near 1e12, where floats lie 65536 apart. A float sum of
    // them could not tell this line from the unit square in the next row, so both rows need a more
    // careful calculation.
    QTest::newRow("collinear far from the origin")
        << Points {{1e6, 1e6}, {1e6 + 1, 1e6 + 1}, {1e6 + 3, 1e6 + 3}} << false;
    QTest::newRow("square far from the origin")
        << Points {{1e6, 1e6}, {1e6 + 1, 1e6}, {1e6 + 1, 1e6 + 1}, {1e6, 1e6 + 1}} << true;
}

void TestGPolygonF::hasAreaAboveTheTolerance()
{
    QFETCH(Points, points);
    QFETCH(bool, hasArea);
    QCOMPARE(GPolygonF(points).hasArea(), hasArea);
}

void TestGPolygonF::singlePrecisionDecidesOrientation()
{
    // Exactly +0.5; the closing-edge-first float sum gives -23.5.
    const GPolygonF triangle(
        Points {QPointF(10000, 30000), QPointF(10001, 30000), QPointF(30001, 30001)});
    // Products of these coordinates reach 9e8, where floats lie 64 apart, while twice the true
    // area is only 1. Rounding therefore decides the sign, and the re-winding calls below must
    // follow that sign rather than the exact geometry.
    QCOMPARE(triangle.area(), -23.5f);
    QVERIFY(!triangle.isCounterClockwise());
    QCOMPARE(triangle.toCounterClockwise(), triangle.reversed());
    QCOMPARE(triangle.toClockwise(), triangle);
}

void TestGPolygonF::reWindingSharesDataWhenNothingChanges()
{
    const GPolygonF square(Points {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)});
    // Compares addresses, not points: the square still owns its buffer, so a copied result would
    // have to live elsewhere. Both polygons are const, which keeps the access from detaching the
    // shared data.
    QCOMPARE(square.toCounterClockwise().constData(), square.constData());
    const GPolygonF clockwise = square.reversed();
    QCOMPARE(clockwise.toClockwise().constData(), clockwise.constData());
}

void TestGPolygonF::closedAppendsTheFirstPoint()
{
    const GPolygonF polygon(Points {QPointF(0, 0), QPointF(1, 0), QPointF(0, 0)});
    // The first point is appended even though the polygon already ends on it, so closing twice
    // would add it twice.
    QCOMPARE(QPolygonF(polygon.closed()),
             QPolygonF(Points {QPointF(0, 0), QPointF(1, 0), QPointF(0, 0), QPointF(0, 0)}));
    QCOMPARE(polygon.size(), 3);
}

void TestGPolygonF::flipsMirrorAboutTheCentreLine()
{
    const GPolygonF polygon(Points {QPointF(0, 0), QPointF(4, 0), QPointF(4, 2)});
    // The box is 4 by 2, so x becomes 4 - x here and y becomes 2 - y below. The points keep their
    // order, which means that a flip turns the winding round.
    QCOMPARE(QPolygonF(polygon.flippedHorizontally()),
             QPolygonF(Points {QPointF(4, 0), QPointF(0, 0), QPointF(0, 2)}));
    QCOMPARE(QPolygonF(polygon.flippedVertically()),
             QPolygonF(Points {QPointF(0, 2), QPointF(4, 2), QPointF(4, 0)}));
}

void TestGPolygonF::rotation_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<float>("angle");
    QTest::addColumn<Points>("expected");
    QTest::addColumn<double>("tolerance");

    const Points square {QPointF(0, 0), QPointF(2, 0), QPointF(2, 2), QPointF(0, 2)};
    // The centre is (1, 1): the corner (0, 0) lies at (-1, -1) from it, goes to (-1, 1) and so
    // lands on (0, 2).
    QTest::newRow("quarter turn is clockwise in y-up")
        << square << 90.0f << Points {QPointF(0, 2), QPointF(0, 0), QPointF(2, 0), QPointF(2, 2)}
        << 1e-9;
    // The corners of a square lie at odd multiples of 45 degrees from its centre, which floats
    // hold exactly, hence the tight tolerance.
    QTest::newRow("no turn") << square << 0.0f << square << 1e-9;
    const Points skewed {QPointF(0, 0), QPointF(3, 1), QPointF(1, 5)};
    QTest::newRow("float angle moves points slightly") << skewed << 0.0f << skewed << 3e-7;
}

void TestGPolygonF::rotation()
{
    QFETCH(Points, points);
    QFETCH(float, angle);
    QFETCH(Points, expected);
    QFETCH(double, tolerance);

    comparePoints(GPolygonF(points).rotated(angle), expected, tolerance);
}

void TestGPolygonF::fromRectKeepsTheCornerOrder()
{
    const GPolygonF rect = GPolygonF::fromRect(QRectF(1, 2, 3, 4));
    QCOMPARE(QPolygonF(rect),
             QPolygonF(Points {QPointF(1, 2), QPointF(4, 2), QPointF(4, 6), QPointF(1, 6)}));
    QVERIFY(rect.isCounterClockwise());
    // A rectangle without width still gives four points, so an empty result cannot be used to
    // detect it.
    const GPolygonF flat = GPolygonF::fromRect(QRectF(1, 2, 0, 4));
    QCOMPARE(flat.size(), 4);
    QCOMPARE(flat.area(), 0.0f);
}

void TestGPolygonF::rotationUsesTheFloatAngle()
{
    // (3,1) lies at exactly 45 degrees from the centre (1.5, 2.5); the angles
    // of the other points are not floats and move them by about 2e-7.
    const GPolygonF skewed(Points {QPointF(0, 0), QPointF(3, 1), QPointF(1, 5)});
    const GPolygonF turned = skewed.rotated(0);
    QVERIFY(QLineF(turned[1], skewed[1]).length() < 1e-9);
    // A lower bound on the error: an angle kept in double would leave the point in place and fail
    // here. The skewed row of rotation_data() sets the upper limit, 3e-7 per coordinate.
    QVERIFY(QLineF(turned[0], skewed[0]).length() > 1e-7);
    QVERIFY(QLineF(turned[2], skewed[2]).length() > 1e-7);
}

VELTRANE_TEST_GUILESS_MAIN(TestGPolygonF)
#include "tst_gpolygonf.moc"
