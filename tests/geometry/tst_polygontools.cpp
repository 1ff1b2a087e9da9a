/*
 * Pins down the exact results of the integer helpers in PolygonTools and of the two point orders.
 * Most tests pair a table slot, whose rows hold the input and the expected value, with a slot that
 * fetches one row and makes the call. The tables lead from predicates on vectors and segments
 * through area, winding and reshaping to splitting a polygon, and the later ones build on the same
 * notions of collinear, touching and counterclockwise. Several extreme rows make a deciding cross
 * product come out as plus or minus one, which arithmetic in double would lose.
 */
#include "polygontools.h"
#include "testmain.h"

#include <limits>

namespace {

// Lets a row write its corners as bare pairs. The order is kept as listed, and with y pointing up
// (0, 0), (4, 0), (4, 3) runs counterclockwise.
QPolygon poly(std::initializer_list<QPoint> points)
{
    return QPolygon(QVector<QPoint>(points));
}

// Near the top of the int range: differences still fit in an int, while the
// products are far beyond what a double holds exactly.
const int M = std::numeric_limits<int>::max();

} // namespace

class TestPolygonTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vectorHelpers();
    void isSameDirection_data();
    void isSameDirection();
    void sidesOfALine_data();
    void sidesOfALine();
    void isOnSegment_data();
    void isOnSegment();
    void pointOrders();
    void segmentsIntersect_data();
    void segmentsIntersect();
    void segmentsOverlap_data();
    void segmentsOverlap();
    void segmentIntersectsPolygon_data();
    void segmentIntersectsPolygon();

    void areaAndOrientation_data();
    void areaAndOrientation();
    void rewinding();
    void scaled_data();
    void scaled();
    void rotatedInFrame_data();
    void rotatedInFrame();
    void startingAtLowestPoint();
    void removeCollinearPoints_data();
    void removeCollinearPoints();
    void square();
    void thickSegment_data();
    void thickSegment();
    void polygonToText_data();
    void polygonToText();

    void isSelfIntersecting_data();
    void isSelfIntersecting();
    void overlappingEdges_data();
    void overlappingEdges();
    void splitAtDiagonal_data();
    void splitAtDiagonal();
    void splitInTwo_data();
    void splitInTwo();
};

void TestPolygonTools::vectorHelpers()
{
    QCOMPARE(PolygonTools::squaredLength(QPoint(3, -4)), qint64(25));
    // The largest case here: 2 * M * M is 2^63 - 2^33 + 2, which just fits into a qint64. The cast
    // has to come before the multiplication, or the product would overflow as an int.
    QCOMPARE(PolygonTools::squaredLength(QPoint(M, M)), 2 * qint64(M) * M);
    QCOMPARE(PolygonTools::squaredLength(QPointF(0.5, -1.5)), 2.5);
    QCOMPARE(PolygonTools::dotProduct(QPoint(2, 3), QPoint(-4, 5)), qint64(7));
    // Both products are near 2^62 and cancel exactly, so a sum formed in 32 bits or rounded on the
    // way could miss zero.
    QCOMPARE(PolygonTools::dotProduct(QPoint(M, -M), QPoint(M, M)), qint64(0));
}

void TestPolygonTools::isSameDirection_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("multiple") << QPoint(2, 4) << QPoint(1, 2) << true;
    QTest::newRow("opposite") << QPoint(2, 4) << QPoint(-1, -2) << false;
    // A zero vector has no direction, so it matches nothing, not even another zero vector. A test
    // for a zero cross product alone would accept it.
    QTest::newRow("zero first") << QPoint(0, 0) << QPoint(1, 2) << false;
    QTest::newRow("zero second") << QPoint(1, 2) << QPoint(0, 0) << false;
    QTest::newRow("both zero") << QPoint(0, 0) << QPoint(0, 0) << false;
    QTest::newRow("perpendicular") << QPoint(1, 0) << QPoint(0, 1) << false;
    QTest::newRow("extreme multiple") << QPoint(M - 1, M - 1) << QPoint(1, 1) << true;
    // The cross product is M * (M - 2) - (M - 1) * (M - 1) = -1, so the vectors are not parallel,
    // although both products round to nearly the same double.
    QTest::newRow("extreme, off by one unit") << QPoint(M, M - 1) << QPoint(M - 1, M - 2) << false;
}

void TestPolygonTools::isSameDirection()
{
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(bool, same);
    QCOMPARE(PolygonTools::isSameDirection(a, b), same);
}

void TestPolygonTools::sidesOfALine_data()
{
    QTest::addColumn<QLine>("segment");
    QTest::addColumn<QPoint>("point");
    // The two answers are not opposites: a point on the line, even beyond the end of the segment,
    // gives true for both.
    QTest::addColumn<bool>("leftOrOn");
    QTest::addColumn<bool>("rightOrOn");

    QTest::newRow("left") << QLine(0, 0, 10, 0) << QPoint(5, 1) << true << false;
    QTest::newRow("right") << QLine(0, 0, 10, 0) << QPoint(5, -1) << false << true;
    QTest::newRow("on the line beyond the end")
        << QLine(0, 0, 10, 0) << QPoint(20, 0) << true << true;
    // 50000² leaves the 32-bit range: the left side must not turn into right.
    QTest::newRow("products beyond 32 bits, left")
        << QLine(0, 0, 50000, 0) << QPoint(0, 50000) << true << false;
    QTest::newRow("products beyond 32 bits, right")
        << QLine(0, 0, 50000, 0) << QPoint(0, -50000) << false << true;
    // cross = (M)(M − 2) − (M − 1)² = −1: one unit to the right.
    QTest::newRow("extreme, one unit right")
        << QLine(0, 0, M, M - 1) << QPoint(M - 1, M - 2) << false << true;
    // The mirror image of the row above: (M - 1) * (M - 1) - (M - 2) * M = 1, one unit to the
    // left.
    QTest::newRow("extreme, one unit left")
        << QLine(0, 0, M - 1, M - 2) << QPoint(M, M - 1) << true << false;
    // The coordinates run from -2^30 to 2^30 - 1, so their difference is exactly M, the largest
    // that still fits into an int.
    QTest::newRow("extreme, on the line")
        << QLine(-1073741824, -1073741824, 1073741823, 1073741823) << QPoint(5, 5) << true << true;
}

void TestPolygonTools::sidesOfALine()
{
    QFETCH(QLine, segment);
    QFETCH(QPoint, point);
    QFETCH(bool, leftOrOn);
    QFETCH(bool, rightOrOn);
    QCOMPARE(PolygonTools::isLeftOrOn(segment, point), leftOrOn);
    QCOMPARE(PolygonTools::isRightOrOn(segment, point), rightOrOn);
}

void TestPolygonTools::isOnSegment_data()
{
    QTest::addColumn<QLine>("segment");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("on");

    QTest::newRow("start") << QLine(0, 0, 2, 2) << QPoint(0, 0) << true;
    QTest::newRow("end") << QLine(0, 0, 2, 2) << QPoint(2, 2) << true;
    QTest::newRow("middle") << QLine(0, 0, 2, 2) << QPoint(1, 1) << true;
    // The point is on the line but outside the segment, so a zero cross product has to be backed
    // by a check of the range.
    QTest::newRow("beyond the end") << QLine(0, 0, 2, 2) << QPoint(3, 3) << false;
    QTest::newRow("before the start") << QLine(0, 0, 2, 2) << QPoint(-1, -1) << false;
    QTest::newRow("off the line") << QLine(0, 0, 2, 2) << QPoint(1, 0) << false;
    // For a segment of length zero the cross product is zero whatever the point, so here the range
    // check alone tells (1, 1) from (2, 2).
    QTest::newRow("degenerate, own point") << QLine(1, 1, 1, 1) << QPoint(1, 1) << true;
    QTest::newRow("degenerate, other point") << QLine(1, 1, 1, 1) << QPoint(2, 2) << false;
    QTest::newRow("extreme, centre of the range")
        << QLine(-1073741824, -1073741824, 1073741823, 1073741823) << QPoint(0, 0) << true;
    QTest::newRow("extreme, beside the centre")
        << QLine(-1073741824, -1073741824, 1073741823, 1073741823) << QPoint(0, 1) << false;
    // M is odd, so M / 2 drops the half and gives 1073741823 for both coordinates, which keeps the
    // point on the diagonal.
    QTest::newRow("extreme on") << QLine(0, 0, M - 1, M - 1) << QPoint(M / 2, M / 2) << true;
    // The point lies within the range of the segment, and only a cross product of -1 tells that it
    // is off the line.
    QTest::newRow("extreme, one unit off")
        << QLine(0, 0, M, M - 1) << QPoint(M - 1, M - 2) << false;
}

void TestPolygonTools::isOnSegment()
{
    QFETCH(QLine, segment);
    QFETCH(QPoint, point);
    QFETCH(bool, on);
    QCOMPARE(PolygonTools::isOnSegment(segment, point), on);
}

void TestPolygonTools::pointOrders()
{
    QVERIFY(pointLessThan(QPoint(1, 5), QPoint(2, 0)));
    QVERIFY(pointLessThan(QPoint(1, 5), QPoint(1, 6)));
    QVERIFY(!pointLessThan(QPoint(1, 6), QPoint(1, 5)));
    // A point is not less than itself. Sorting and ordered containers need such a strict order,
    // and an answer of true here would break them.
    QVERIFY(!pointLessThan(QPoint(1, 5), QPoint(1, 5)));
    // The order has to compare the coordinates directly: subtracting them, as in -M - M, would
    // overflow an int.
    QVERIFY(pointLessThan(QPoint(-M, M), QPoint(M, -M)));

    QVERIFY(pointFLessThan(QPointF(1, 5), QPointF(2, 0)));
    QVERIFY(pointFLessThan(QPointF(1, 5), QPointF(1, 6)));
    QVERIFY(!pointFLessThan(QPointF(1, 5), QPointF(1, 5)));
    // No tolerance: a difference far below QPointF's fuzzy equality still orders.
    QVERIFY(pointFLessThan(QPointF(1.0, 0), QPointF(1.0 + 1e-15, 0)));
    // Comparisons with NaN are false, so such a point is neither less nor greater. Points with NaN
    // therefore look equal to any other, and sorting a list that holds them has no dependable
    // result.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!pointFLessThan(QPointF(nan, 0), QPointF(1, 0)));
    QVERIFY(!pointFLessThan(QPointF(1, 0), QPointF(nan, 0)));
    QVERIFY(!pointFLessThan(QPointF(1, nan), QPointF(1, 0)));
}

void TestPolygonTools::segmentsIntersect_data()
{
    QTest::addColumn<QLine>("a");
    QTest::addColumn<QLine>("b");
    QTest::addColumn<bool>("touching");
    // The strict result: only segments that pass through each other count, not a shared end, an
    // end resting on the other segment or a collinear overlap.
    QTest::addColumn<bool>("crossing");

    QTest::newRow("proper crossing") << QLine(0, 0, 2, 0) << QLine(1, -1, 1, 1) << true << true;
    QTest::newRow("end on the other") << QLine(0, 0, 2, 0) << QLine(2, -1, 2, 1) << true << false;
    QTest::newRow("shared end point") << QLine(0, 0, 2, 0) << QLine(2, 0, 3, 5) << true << false;
    QTest::newRow("apart") << QLine(0, 0, 2, 0) << QLine(3, -1, 3, 1) << false << false;
    QTest::newRow("collinear overlap") << QLine(0, 0, 4, 0) << QLine(2, 0, 6, 0) << true << false;
    QTest::newRow("collinear apart") << QLine(0, 0, 4, 0) << QLine(5, 0, 6, 0) << false << false;
    QTest::newRow("parallel") << QLine(0, 0, 4, 0) << QLine(0, 1, 4, 1) << false << false;
    // A segment of length zero acts as a point: it can touch the other segment but cannot cross
    // it.
    QTest::newRow("degenerate on") << QLine(2, 0, 2, 0) << QLine(0, 0, 4, 0) << true << false;
    QTest::newRow("degenerate off") << QLine(2, 1, 2, 1) << QLine(0, 0, 4, 0) << false << false;
    QTest::newRow("reversed directions") << QLine(2, 0, 0, 0) << QLine(1, 1, 1, -1) << true << true;
    // The line from (0,0) to (M, M − 1) passes x = M − 1 a hair above y = M − 2.
    QTest::newRow("extreme, crossing near the end")
        << QLine(0, 0, M, M - 1) << QLine(M - 1, M - 2, M - 1, M) << true << true;
    // At x = M - 1 the long line is at y = M - 2 + 1 / M, so the upright segment ending at M - 2
    // stops 1 / M short of it.
    QTest::newRow("extreme, missing by a hair")
        << QLine(0, 0, M, M - 1) << QLine(M - 1, M - 4, M - 1, M - 2) << false << false;
    QTest::newRow("extreme, spanning the range")
        << QLine(-1073741824, -1073741824, 1073741823, 1073741823)
        << QLine(-1073741824, 1073741823, 1073741823, -1073741824) << true << true;
}

void TestPolygonTools::segmentsIntersect()
{
    QFETCH(QLine, a);
    QFETCH(QLine, b);
    QFETCH(bool, touching);
    QFETCH(bool, crossing);
    QCOMPARE(PolygonTools::segmentsIntersect(a, b, true), touching);
    QCOMPARE(PolygonTools::segmentsIntersect(a, b, false), crossing);
    // Swapping the segments must not change either answer.
    QCOMPARE(PolygonTools::segmentsIntersect(b, a, true), touching);
    QCOMPARE(PolygonTools::segmentsIntersect(b, a, false), crossing);
}

void TestPolygonTools::segmentsOverlap_data()
{
    QTest::addColumn<QLine>("a");
    QTest::addColumn<QLine>("b");
    QTest::addColumn<bool>("overlap");
    QTest::addColumn<QLine>("merged");

    // The same value that the test puts into the result beforehand, so a row that expects it
    // proves that nothing was written when there is no overlap.
    const QLine untouched(7, 7, 7, 7);
    QTest::newRow("partial") << QLine(0, 0, 10, 0) << QLine(5, 0, 15, 0) << true
                             << QLine(0, 0, 15, 0);
    // Sharing one end point is not an overlap; the segments need a stretch in common.
    QTest::newRow("touching ends")
        << QLine(0, 0, 10, 0) << QLine(10, 0, 20, 0) << false << untouched;
    // The direction of the second segment does not matter, and the merged segment runs the way the
    // first one does.
    QTest::newRow("same, reversed")
        << QLine(0, 0, 10, 0) << QLine(10, 0, 0, 0) << true << QLine(0, 0, 10, 0);
    QTest::newRow("longer first") << QLine(0, 0, 15, 0) << QLine(0, 0, 10, 0) << true
                                  << QLine(0, 0, 15, 0);
    // The argument order matters when both start at the same point: this pair gives false, while
    // the row above, with the longer segment first, gives true.
    QTest::newRow("shorter first")
        << QLine(0, 0, 10, 0) << QLine(0, 0, 15, 0) << false << untouched;
    QTest::newRow("diagonal") << QLine(0, 0, 4, 4) << QLine(2, 2, 6, 6) << true
                              << QLine(0, 0, 6, 6);
    QTest::newRow("parallel diagonal")
        << QLine(0, 0, 4, 4) << QLine(2, 3, 6, 7) << false << untouched;
    QTest::newRow("vertical") << QLine(3, 0, 3, 10) << QLine(3, 8, 3, 2) << true
                              << QLine(3, 0, 3, 10);
    QTest::newRow("vertical beside")
        << QLine(3, 0, 3, 10) << QLine(4, 2, 4, 8) << false << untouched;
    QTest::newRow("extreme diagonal") << QLine(-1073741824, -1073741824, 1073741823, 1073741823)
                                      << QLine(0, 0, 1073741823, 1073741823) << true
                                      << QLine(-1073741824, -1073741824, 1073741823, 1073741823);
    QTest::newRow("extreme, one unit off the line")
        << QLine(0, 0, M, M - 1) << QLine(1, 0, M - 1, M - 2) << false << untouched;
}

void TestPolygonTools::segmentsOverlap()
{
    QFETCH(QLine, a);
    QFETCH(QLine, b);
    QFETCH(bool, overlap);
    QFETCH(QLine, merged);

    QLine result(7, 7, 7, 7);
    QCOMPARE(PolygonTools::segmentsOverlap(a, b, &result), overlap);
    QCOMPARE(result, merged);
    // The result pointer is optional, and null asks just for the answer.
    QCOMPARE(PolygonTools::segmentsOverlap(a, b, nullptr), overlap);
}

void TestPolygonTools::segmentIntersectsPolygon_data()
{
    QTest::addColumn<QLine>("segment");
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<bool>("withoutShared");
    QTest::addColumn<bool>("withShared");

    const QPolygon square = poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // The diagonal meets the four sides only at their common end points, the corners (0, 0) and
    // (4, 4). This lets a caller test whether a cut between two corners is free.
    QTest::newRow("diagonal") << QLine(0, 0, 4, 4) << square << false << true;
    QTest::newRow("through") << QLine(-1, 2, 5, 2) << square << true << true;
    QTest::newRow("outside") << QLine(5, 0, 5, 4) << square << false << false;
    // Only the outline is tested, so a segment wholly inside the polygon meets nothing.
    QTest::newRow("inside") << QLine(1, 1, 3, 3) << square << false << false;
    // The segment ends in the middle of the side from (0, 4) back to (0, 0). That is no shared
    // corner, so it counts in both modes, and it shows that the closing side is included.
    QTest::newRow("touching the closing edge") << QLine(-2, 2, 0, 2) << square << true << true;
    QTest::newRow("empty polygon") << QLine(0, 0, 4, 4) << QPolygon() << false << false;
}

void TestPolygonTools::segmentIntersectsPolygon()
{
    QFETCH(QLine, segment);
    QFETCH(QPolygon, polygon);
    QFETCH(bool, withoutShared);
    QFETCH(bool, withShared);
    QCOMPARE(PolygonTools::segmentIntersectsPolygon(segment, polygon, false), withoutShared);
    QCOMPARE(PolygonTools::segmentIntersectsPolygon(segment, polygon, true), withShared);
}

void TestPolygonTools::areaAndOrientation_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<qint64>("twiceArea");
    QTest::addColumn<bool>("counterClockwise");

    QTest::newRow("triangle") << poly({{0, 0}, {4, 0}, {4, 3}}) << qint64(12) << true;
    QTest::newRow("clockwise") << poly({{4, 3}, {4, 0}, {0, 0}}) << qint64(-12) << false;
    // An area of zero is not counterclockwise, so collinear, two-point and empty polygons all
    // report false.
    QTest::newRow("collinear") << poly({{0, 0}, {1, 1}, {2, 2}}) << qint64(0) << false;
    QTest::newRow("two points") << poly({{0, 0}, {4, 0}}) << qint64(0) << false;
    QTest::newRow("empty") << QPolygon() << qint64(0) << false;
    // With h = 2^30 each side is (h - 1) - (-h) = 2^31 - 1 = M long. Twice the area, 2 * M * M, is
    // close to the limit of a qint64.
    const int h = 1073741824;
    const qint64 side = qint64(M);
    QTest::newRow("extreme square")
        << poly({{-h, -h}, {h - 1, -h}, {h - 1, h - 1}, {-h, h - 1}}) << 2 * side * side << true;
    // Twice the area is M * (M - 2) - (M - 1) * (M - 1) = -1. The sign decides the winding, so
    // losing that one unit would turn the sliver into a flat polygon.
    QTest::newRow("extreme sliver")
        << poly({{0, 0}, {M, M - 1}, {M - 1, M - 2}}) << qint64(-1) << false;
}

void TestPolygonTools::areaAndOrientation()
{
    QFETCH(QPolygon, polygon);
    QFETCH(qint64, twiceArea);
    QFETCH(bool, counterClockwise);
    QCOMPARE(PolygonTools::twiceSignedArea(polygon), twiceArea);
    // The doubled area stays a whole number, and halving happens last in double: 12 becomes 6.0.
    QCOMPARE(PolygonTools::signedArea(polygon), double(twiceArea) * 0.5);
    QCOMPARE(PolygonTools::isCounterClockwise(polygon), counterClockwise);
}

void TestPolygonTools::rewinding()
{
    const QPolygon triangle = poly({{0, 0}, {4, 0}, {4, 3}});
    QCOMPARE(PolygonTools::toClockwise(triangle), poly({{4, 3}, {4, 0}, {0, 0}}));
    QCOMPARE(PolygonTools::toCounterClockwise(PolygonTools::toClockwise(triangle)), triangle);

    const QPolygon ccw = PolygonTools::toCounterClockwise(triangle);
    // A polygon that already has the wanted winding is returned with its shared data, without a
    // copy. Both objects are const, so reading the pointers does not detach them.
    QVERIFY(ccw.constData() == triangle.constData());
    const QPolygon cw = PolygonTools::toClockwise(PolygonTools::reversed(triangle));
    QCOMPARE(cw, poly({{4, 3}, {4, 0}, {0, 0}}));

    const QPolygon pair = poly({{1, 1}, {2, 2}});
    // Two points have no area and so do not count as counterclockwise. Asking for counterclockwise
    // therefore reverses them, while asking for clockwise returns them as they are.
    QCOMPARE(PolygonTools::toCounterClockwise(pair), poly({{2, 2}, {1, 1}}));
    QCOMPARE(PolygonTools::toClockwise(pair), pair);
    QCOMPARE(PolygonTools::reversed(QPolygon()), QPolygon());
}

void TestPolygonTools::scaled_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("ny");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QPolygon>("expected");

    // The results match adding half the denominator and then dividing with truncation: (15 + 5) /
    // 10 = 2 and (25 + 5) / 10 = 3.
    QTest::newRow("rounds halves up") << poly({{15, 25}}) << 1 << 1 << 10 << poly({{2, 3}});
    // Truncation goes toward zero, so negative values round differently from positive ones: (-16 +
    // 5) / 10 = -1, although -1.6 is nearer to -2.
    QTest::newRow("negative toward zero") << poly({{3, -16}}) << 1 << 1 << 10 << poly({{0, -1}});
    QTest::newRow("separate numerators") << poly({{1, 1}}) << 3 << 2 << 2 << poly({{2, 1}});
    // The product has to be formed in 64 bits. M comes back unchanged, but -M returns as 1 - M,
    // because the added half lifts it just above -M before the cut toward zero.
    QTest::newRow("products beyond 32 bits")
        << poly({{M, -M}, {0, 1}}) << 1000 << 1000 << 1000 << poly({{M, 1 - M}, {0, 1}});
    QTest::newRow("empty") << QPolygon() << 2 << 2 << 1 << QPolygon();
}

void TestPolygonTools::scaled()
{
    QFETCH(QPolygon, polygon);
    QFETCH(int, nx);
    QFETCH(int, ny);
    QFETCH(int, denominator);
    QFETCH(QPolygon, expected);
    QCOMPARE(PolygonTools::scaled(polygon, nx, ny, denominator), expected);
}

void TestPolygonTools::rotatedInFrame_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QPolygon>("expected");

    QTest::newRow("0") << 0 << poly({{0, 0}, {2, 0}});
    // In a frame whose far corner is (9, 4), a quarter turn maps (x, y) to (4 - y, x), so (2, 0)
    // becomes (4, 2). A half turn gives (9 - x, 4 - y), and three quarters give (y, 9 - x).
    QTest::newRow("90") << 90 << poly({{4, 0}, {4, 2}});
    QTest::newRow("180") << 180 << poly({{9, 4}, {7, 4}});
    QTest::newRow("270") << 270 << poly({{0, 9}, {0, 7}});
    // A quarter turn backwards equals three quarters forwards, and 450 degrees equals 90.
    QTest::newRow("-90") << -90 << poly({{0, 9}, {0, 7}});
    QTest::newRow("450") << 450 << poly({{4, 0}, {4, 2}});
    // An angle that is not accepted yields an empty polygon, not an unrotated one, so callers can
    // tell the two apart.
    QTest::newRow("-450") << -450 << QPolygon();
    QTest::newRow("45") << 45 << QPolygon();
}

void TestPolygonTools::rotatedInFrame()
{
    QFETCH(int, degrees);
    QFETCH(QPolygon, expected);
    QCOMPARE(PolygonTools::rotatedInFrame(poly({{0, 0}, {2, 0}}), degrees, QPoint(9, 4)), expected);
}

void TestPolygonTools::startingAtLowestPoint()
{
    // The list is rotated, not sorted: (1, 2) moves to the front and the others follow in their
    // old cyclic order, which keeps the winding.
    QCOMPARE(PolygonTools::startingAtLowestPoint(poly({{3, 5}, {1, 2}, {4, 2}, {0, 7}})),
             poly({{1, 2}, {4, 2}, {0, 7}, {3, 5}}));
    // When two points are equally low the first in the list wins. Starting at the second (5, 0)
    // would give (5, 0), (1, 1), (5, 0), (2, 3) instead.
    QCOMPARE(PolygonTools::startingAtLowestPoint(poly({{1, 1}, {5, 0}, {2, 3}, {5, 0}})),
             poly({{5, 0}, {2, 3}, {5, 0}, {1, 1}}));
    QCOMPARE(PolygonTools::startingAtLowestPoint(poly({{3, 5}})), poly({{3, 5}}));
    QCOMPARE(PolygonTools::startingAtLowestPoint(QPolygon()), QPolygon());
}

void TestPolygonTools::removeCollinearPoints_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<QPolygon>("expected");

    // The result starts with the last input point if that point is a corner, so the list comes out
    // rotated by one place.
    QTest::newRow("point on the bottom edge") << poly({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}})
                                              << poly({{0, 10}, {0, 0}, {10, 0}, {10, 10}});
    // The last point lies on the closing side and is dropped, so the output starts with the first
    // point instead.
    QTest::newRow("last point on an edge")
        << poly({{0, 0}, {4, 0}, {0, 4}, {0, 2}}) << poly({{0, 0}, {4, 0}, {0, 4}});
    QTest::newRow("triangle with a middle point, corner last")
        << poly({{4, 0}, {0, 4}, {0, 2}, {0, 0}}) << poly({{0, 0}, {4, 0}, {0, 4}});
    QTest::newRow("run of straight points")
        << poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}}) << poly({{3, 3}, {0, 0}, {3, 0}});
    // Only the middle point is straight, and the two that remain are no polygon, so the result is
    // empty.
    QTest::newRow("three collinear points") << poly({{0, 0}, {1, 1}, {2, 2}}) << QPolygon();
    // At (10, 0) the outline turns back on itself. The three points are collinear, but the
    // direction reverses, so the tip is kept.
    QTest::newRow("spike stays") << poly({{0, 0}, {10, 0}, {4, 0}, {4, 6}})
                                 << poly({{4, 6}, {0, 0}, {10, 0}, {4, 0}});
    // The step between the equal points is a zero vector, which has no direction, so neither copy
    // counts as lying on a straight run.
    QTest::newRow("repeated point stays")
        << poly({{0, 0}, {4, 0}, {4, 0}, {0, 4}}) << poly({{0, 4}, {0, 0}, {4, 0}, {4, 0}});
    QTest::newRow("two points") << poly({{0, 0}, {1, 1}}) << QPolygon();
    // The steps into and out of the second point are (M - 1, M - 2) and (1, 1). Their cross
    // product is 1, so the point is a real, if tiny, corner.
    QTest::newRow("extreme, almost straight stays")
        << poly({{0, 0}, {M - 1, M - 2}, {M, M - 1}, {0, M}})
        << poly({{0, M}, {0, 0}, {M - 1, M - 2}, {M, M - 1}});
}

void TestPolygonTools::removeCollinearPoints()
{
    QFETCH(QPolygon, polygon);
    QFETCH(QPolygon, expected);
    QCOMPARE(PolygonTools::removeCollinearPoints(polygon), expected);
}

void TestPolygonTools::square()
{
    // The second argument is half the side: 5 - 2 = 3 and 5 + 2 = 7, so the square is 4 wide.
    const QPolygon square = PolygonTools::square(QPoint(5, 5), 2);
    QCOMPARE(square, poly({{3, 3}, {7, 3}, {7, 7}, {3, 7}}));
    QVERIFY(PolygonTools::isCounterClockwise(square));
}

void TestPolygonTools::thickSegment_data()
{
    QTest::addColumn<QLine>("segment");
    QTest::addColumn<QPolygon>("expected");

    // The quad reaches one unit past both ends as well as one unit to either side. Reversing the
    // segment gives the same corners in the same order.
    QTest::newRow("flat") << QLine(0, 0, 10, 0) << poly({{-1, 1}, {-1, -1}, {11, -1}, {11, 1}});
    QTest::newRow("flat, reversed")
        << QLine(10, 0, 0, 0) << poly({{-1, 1}, {-1, -1}, {11, -1}, {11, 1}});
    // The offsets are whole units, here (-1, 0) and (0, -1) at the start and (1, 0) and (0, 1) at
    // the end, so a diagonal comes out thinner than a flat segment.
    QTest::newRow("diagonal") << QLine(0, 0, 10, 10)
                              << poly({{-1, 0}, {0, -1}, {11, 10}, {10, 11}});
    QTest::newRow("vertical up") << QLine(0, 0, 0, 10)
                                 << poly({{-1, -1}, {1, -1}, {1, 11}, {-1, 11}});
    QTest::newRow("vertical down")
        << QLine(0, 10, 0, 0) << poly({{-1, -1}, {1, -1}, {1, 11}, {-1, 11}});
    // Without a direction the result is the square around the point, which keeps the quad from
    // collapsing to nothing.
    QTest::newRow("single point") << QLine(3, 3, 3, 3) << poly({{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    // Moving 1 in x over 100000000 in y is treated like a vertical segment, with the corners
    // shifted along by the slope at the far end.
    QTest::newRow("steep and tall")
        << QLine(0, 0, 1, 100000000) << poly({{-1, -1}, {1, -1}, {2, 100000001}, {0, 100000001}});
}

void TestPolygonTools::thickSegment()
{
    QFETCH(QLine, segment);
    QFETCH(QPolygon, expected);
    const QPolygon quad = PolygonTools::thickSegment(segment, 1);
    QCOMPARE(quad, expected);
    // The corners must run counterclockwise for any direction of the segment, since other helpers
    // depend on the winding.
    QVERIFY(PolygonTools::isCounterClockwise(quad));
}

void TestPolygonTools::polygonToText_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    const QPolygon two = poly({{1, 2}, {3, 4}});
    // In this format each point is followed by a space, the last one included, while the other two
    // place separators only between points.
    QTest::newRow("svg") << two << "svg"
                         << "  <polygon points=\"1,2 3,4 \" "
                            "style=\"fill:lime;stroke:purple;stroke-width:1\" />";
    QTest::newRow("c++") << two << "c++"
                         << "{ {1,2}, {3,4} }";
    QTest::newRow("json") << two << "json"
                          << "[ [1,2], [3,4] ]";
    QTest::newRow("negative") << poly({{-1, -2}}) << "c++"
                              << "{ {-1,-2} }";
    // Format names are compared exactly, and an unknown or empty one gives an empty string.
    QTest::newRow("case matters") << two << "SVG" << QString();
    QTest::newRow("empty format") << two << QString() << QString();
    // With no points the opening and closing parts meet, which leaves two spaces between the
    // braces.
    QTest::newRow("empty c++") << QPolygon() << "c++"
                               << "{  }";
    QTest::newRow("empty json") << QPolygon() << "json"
                                << "[  ]";
}

void TestPolygonTools::polygonToText()
{
    QFETCH(QPolygon, polygon);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(PolygonTools::polygonToText(polygon, format), text);
}

void TestPolygonTools::isSelfIntersecting_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<bool>("intersecting");

    QTest::newRow("bow-tie") << poly({{0, 0}, {4, 4}, {4, 0}, {0, 4}}) << true;
    QTest::newRow("square") << poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}) << false;
    // The last point rests on the first side. With four points this does not count as an
    // intersection, while the next row shows that with five points such a touch does.
    QTest::newRow("four points, touching") << poly({{0, 0}, {4, 0}, {4, 4}, {2, 0}}) << false;
    QTest::newRow("five points, touching")
        << poly({{0, 0}, {6, 0}, {6, 4}, {3, 0}, {0, 4}}) << true;
    QTest::newRow("simple pentagon") << poly({{0, 0}, {6, 0}, {6, 4}, {3, 6}, {0, 4}}) << false;
    // The side from (8, 2) back to (0, 2) cuts the one from (6, 0) to (6, 4) at (6, 2), so the
    // closing side has to be part of the check.
    QTest::newRow("crossed by the closing edge")
        << poly({{0, 2}, {2, 0}, {6, 0}, {6, 4}, {8, 2}}) << true;
    QTest::newRow("triangle") << poly({{0, 0}, {4, 4}, {4, 0}}) << false;
    // The first side passes x = M - 1 at y = M - 2 + 1 / M, just above the fourth point, so the
    // two come very close without touching.
    QTest::newRow("extreme, passing by one unit")
        << poly({{0, 0}, {M, M - 1}, {M, 0}, {M - 1, M - 2}, {M - 1, 0}}) << false;
}

void TestPolygonTools::isSelfIntersecting()
{
    QFETCH(QPolygon, polygon);
    QFETCH(bool, intersecting);
    QCOMPARE(PolygonTools::isSelfIntersecting(polygon), intersecting);
}

void TestPolygonTools::overlappingEdges_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<QList<QLine>>("stretches");

    // The second side runs back over the first from (10, 0) to (4, 0). The reported stretch is the
    // merged one, (0, 0) to (10, 0), not just the part in common.
    QTest::newRow("spike") << poly({{0, 0}, {10, 0}, {4, 0}, {4, 6}})
                           << QList<QLine> {QLine(0, 0, 10, 0)};
    QTest::newRow("square") << poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}) << QList<QLine>();
    QTest::newRow("one point") << poly({{0, 0}}) << QList<QLine>();
    // Here the closing side from (0, 2) to (0, 0) lies on the first side, so the wrap from the
    // last point to the first must be included.
    QTest::newRow("doubling back on the closing edge")
        << poly({{0, 0}, {0, 8}, {4, 4}, {0, 2}}) << QList<QLine> {QLine(0, 0, 0, 8)};
}

void TestPolygonTools::overlappingEdges()
{
    QFETCH(QPolygon, polygon);
    QFETCH(QList<QLine>, stretches);
    QCOMPARE(PolygonTools::overlappingEdges(polygon), stretches);
}

void TestPolygonTools::splitAtDiagonal_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("j");
    QTest::addColumn<QList<QPolygon>>("pieces");

    const QPolygon square = poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // The first piece is the polygon without the points strictly between i and j, and the second
    // runs from i to j. For 0 and 2 these are the corners 0, 2, 3 and 0, 1, 2.
    const QList<QPolygon> halves {poly({{0, 0}, {4, 4}, {0, 4}}), poly({{0, 0}, {4, 0}, {4, 4}})};
    QTest::newRow("0 and 2") << 0 << 2 << halves;
    QTest::newRow("2 and 0") << 2 << 0 << halves;
    QTest::newRow("1 and 3") << 1 << 3
                             << QList<QPolygon> {poly({{0, 0}, {4, 0}, {0, 4}}),
                                                 poly({{4, 0}, {4, 4}, {0, 4}})};
    // Adjacent corners are joined by a side already, so there is nothing to cut and the polygon
    // comes back whole. Corners 0 and 3 are adjacent too, through the closing side.
    QTest::newRow("neighbours") << 1 << 0 << QList<QPolygon> {square};
    QTest::newRow("closing edge") << 0 << 3 << QList<QPolygon> {square};
}

void TestPolygonTools::splitAtDiagonal()
{
    QFETCH(int, i);
    QFETCH(int, j);
    QFETCH(QList<QPolygon>, pieces);
    const QPolygon square = poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    QCOMPARE(PolygonTools::splitAtDiagonal(square, i, j), pieces);
}

void TestPolygonTools::splitInTwo_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<QList<QPolygon>>("pieces");

    QTest::newRow("square") << poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}})
                            << QList<QPolygon> {poly({{0, 0}, {4, 4}, {0, 4}}),
                                                poly({{0, 0}, {4, 0}, {4, 4}})};
    // The cut from (0, 0) to (4, 2) passes below the inner corner (2, 2) at (2, 1). One call makes
    // one cut, so the five-point piece is still concave there.
    QTest::newRow("L-shape") << poly({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}})
                             << QList<QPolygon> {poly({{0, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}),
                                                 poly({{0, 0}, {4, 0}, {4, 2}})};
    const QPolygon triangle = poly({{0, 0}, {4, 0}, {0, 4}});
    // A triangle has no diagonal, so the list holds just the input.
    QTest::newRow("triangle") << triangle << QList<QPolygon> {triangle};
    const QPolygon clockwise = poly({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
    // A clockwise polygon is returned uncut, so callers have to bring it to counterclockwise order
    // first.
    QTest::newRow("clockwise square") << clockwise << QList<QPolygon> {clockwise};
    // The list is not empty here: it holds one empty polygon, so taking its first element is
    // valid.
    QTest::newRow("empty") << QPolygon() << QList<QPolygon> {QPolygon()};
}

void TestPolygonTools::splitInTwo()
{
    QFETCH(QPolygon, polygon);
    QFETCH(QList<QPolygon>, pieces);
    QCOMPARE(PolygonTools::splitInTwo(polygon), pieces);
}

// The data tables hold QPolygons, which QVariant can only store once Qt GUI is
// loaded; nothing else here keeps that library linked in a Release build.
VELTRANE_TEST_GUI_MAIN(TestPolygonTools)
#include "tst_polygontools.moc"
