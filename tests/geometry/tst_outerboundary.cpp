/*
 * Tests how the outline of a possibly self-crossing polygon is traced. The lower half of the tests
 * builds small graphs of OutlineNode by hand and checks linking, unlinking and the choice of the
 * next neighbour. The upper half runs outerBoundary on whole polygons, where vertices and
 * crossings become points of the outline and the walk takes the rightmost turn at a junction. The
 * order of a node's neighbours matters throughout, since it settles ties between equal turns.
 */
#include "decomppoints.h"
#include "decomppolygonutils.h"
#include "outerboundary.h"
#include "outlinenode.h"
#include "testmain.h"

#include <cmath>

namespace {

// Rounds to three decimals, so that crossings computed in single precision can be compared with
// the short numbers in the table: 1.00004 becomes 1000 / 1000 = 1.
Points rounded(const Points &points)
{
    Points result;
    for (const QPointF &p : points)
        result.append(QPointF(std::round(p.x() * 1000) / 1000, std::round(p.y() * 1000) / 1000));
    return result;
}

} // namespace

class TestOuterBoundary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linking();
    void unlinking();
    void manyNeighboursFit();
    void rightmostNeighbour_data();
    void rightmostNeighbour();
    void singleNeighbourTurnsBack();
    void outerBoundary_data();
    void outerBoundary();
    void pentagramGivesItsStarOutline();
    void manyPetalsMeetingInOnePoint();
    void manyCrossingsStayWithinTheNodes();
};

void TestOuterBoundary::linking()
{
    OutlineNode node(DecompPoint {1, 2});
    QCOMPARE(node.position.x, 1.0f);
    QCOMPARE(node.neighbourCount(), 0);
    QVERIFY(!node.visited);

    OutlineNode a, b;
    // Linking the same node twice keeps one entry, and a link runs one way: a does not learn about
    // node, so a two-way edge takes two calls.
    node.link(&a);
    node.link(&b);
    node.link(&a);
    QCOMPARE(node.neighbourCount(), 2);
    QVERIFY(node.isLinkedTo(&a));
    QVERIFY(!a.isLinkedTo(&node));

    node.visited = true;
    // Resetting clears both the links and the visited mark, which makes the node as good as new
    // for another walk.
    node.reset();
    QCOMPARE(node.neighbourCount(), 0);
    QVERIFY(!node.visited);
}

void TestOuterBoundary::unlinking()
{
    OutlineNode node, a, b, c, stranger;
    node.link(&a);
    node.link(&b);
    node.link(&c);

    // Unlinking a node that is not a neighbour changes nothing.
    node.unlink(&stranger);
    QCOMPARE(node.neighbourCount(), 3);

    node.unlink(&b);
    QCOMPARE(node.neighbourCount(), 2);
    // The remaining neighbours close the gap and keep their order, which decides ties in
    // rightmostNeighbour.
    QCOMPARE(node.neighbours[0], &a);
    QCOMPARE(node.neighbours[1], &c);

    node.unlinkAt(0);
    QCOMPARE(node.neighbourCount(), 1);
    QCOMPARE(node.neighbours[0], &c);
}

void TestOuterBoundary::manyNeighboursFit()
{
    // The vector gets its full size at once, because the hub stores the addresses of its elements
    // and growing it later would leave them dangling.
    std::vector<OutlineNode> others(40);
    OutlineNode hub;
    for (OutlineNode &other : others)
        hub.link(&other);
    QCOMPARE(hub.neighbourCount(), 40);
    QVERIFY(hub.isLinkedTo(&others.back()));
    hub.unlink(&others[35]);
    QCOMPARE(hub.neighbours[35], &others[36]);
}

void TestOuterBoundary::rightmostNeighbour_data()
{
    QTest::addColumn<Points>("neighbours");
    // An index into the neighbours column, not into the node's own list, which starts with the
    // node the walk came from.
    QTest::addColumn<int>("expected");

    // The walk arrives at (0,0) from (-1,0), heading along +x.
    QTest::newRow("right turn wins") << Points {{1, 1}, {1, 0}, {1, -1}} << 2;
    QTest::newRow("straight beats left") << Points {{0, 1}, {1, 0}} << 1;
    // A turn of 135 degrees to the right beats one of 45 degrees, so the ranking follows the angle
    // and not just the side.
    QTest::newRow("sharp right beats gentle right") << Points {{1, -1}, {-1, -1}} << 1;
    QTest::newRow("gentle left beats sharp left") << Points {{-1, 1}, {1, 1}} << 1;
    QTest::newRow("first of equal") << Points {{0, 1}, {0, 1}} << 0;
    // This neighbour is a separate node at the same position as the one the walk came from, so a
    // comparison of addresses alone would not rule it out.
    QTest::newRow("back where it came from is skipped") << Points {{-1, 0}, {0, 1}} << 1;
}

void TestOuterBoundary::rightmostNeighbour()
{
    QFETCH(Points, neighbours);
    QFETCH(int, expected);

    OutlineNode from(DecompPoint {-1, 0});
    OutlineNode node(DecompPoint {0, 0});
    // All nodes are created before the first link is made, since emplace_back may move the
    // elements and invalidate addresses already taken.
    std::vector<OutlineNode> others;
    for (const QPointF &p : neighbours)
        others.emplace_back(DecompPoint {float(p.x()), float(p.y())});
    node.link(&from);
    for (OutlineNode &other : others)
        node.link(&other);

    QCOMPARE(node.rightmostNeighbour(&from), &others[expected]);
}

void TestOuterBoundary::singleNeighbourTurnsBack()
{
    OutlineNode from(DecompPoint {-1, 0});
    OutlineNode node(DecompPoint {0, 0});
    OutlineNode only(DecompPoint {1, 0});
    node.link(&only);
    // With a single neighbour the walk is sent back to the node passed in, even though that node
    // is not linked here. The overload that takes a point has no node to send it back to and
    // returns null.
    QCOMPARE(node.rightmostNeighbour(&from), &from);
    QCOMPARE(node.rightmostNeighbour(DecompPoint {1, 0}), nullptr);

    node.unlink(&only);
    QCOMPARE(node.rightmostNeighbour(DecompPoint {1, 0}), nullptr);

    // With two neighbours there is no choice to make: the answer is the one the walk did not come
    // from.
    node.link(&from);
    node.link(&only);
    QCOMPARE(node.rightmostNeighbour(&only), &from);
    node.unlink(&only);
    node.link(&only);
    QCOMPARE(node.rightmostNeighbour(&from), &only);
}

void TestOuterBoundary::outerBoundary_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<Points>("boundary");

    // The expected outlines begin at the lowest point, the rightmost one if several are equally
    // low, and run counterclockwise whichever way the input is wound.
    QTest::newRow("square") << Points {{0, 0}, {2, 0}, {2, 2}, {0, 2}}
                            << Points {{2, 0}, {2, 2}, {0, 2}, {0, 0}};
    QTest::newRow("clockwise square")
        << Points {{0, 0}, {0, 2}, {2, 2}, {2, 0}} << Points {{2, 0}, {2, 2}, {0, 2}, {0, 0}};
    // The two diagonals cross at (1, 1), which is no input vertex. The outline passes it once for
    // each lobe, so four vertices become six points.
    QTest::newRow("figure eight") << Points {{0, 0}, {2, 2}, {2, 0}, {0, 2}}
                                  << Points {{2, 0}, {2, 2}, {1, 1}, {0, 2}, {0, 0}, {1, 1}};
    QTest::newRow("triangle") << Points {{0, 0}, {4, 0}, {0, 3}} << Points {{4, 0}, {0, 3}, {0, 0}};
    QTest::newRow("repeated vertex merged") << Points {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}
                                            << Points {{2, 0}, {2, 2}, {0, 2}, {0, 0}};
    // The strokes at x = 2 and x = 1 cut the bottom edge at (2, 0) and (1, 0). The outline visits
    // both crossings twice, giving 8 + 2 * 2 = 12 points.
    QTest::newRow("bow-tie with a loop")
        << Points {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, -2}, {1, -2}, {1, 4}, {0, 4}}
        << Points {{2, -2}, {2, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 0},
                   {1, 0},  {1, 4}, {0, 4}, {0, 0}, {1, 0}, {1, -2}};
    // Merging the equal vertices leaves two points, too few to enclose anything, so the outline is
    // empty.
    QTest::newRow("three vertices, two coinciding") << Points {{0, 0}, {1, 0}, {0, 0}} << Points();
    QTest::newRow("two vertices") << Points {{0, 0}, {1, 0}} << Points();
    QTest::newRow("empty") << Points() << Points();
}

void TestOuterBoundary::outerBoundary()
{
    QFETCH(Points, points);
    QFETCH(Points, boundary);

    const DecompPolygon result = ::outerBoundary(makePolygon(points));
    QCOMPARE(rounded(pointsOf(result)), boundary);
    // The area is not worked out along with the outline, so the flag for it is still unset.
    QVERIFY(!result.areaIsSet);
}

void TestOuterBoundary::pentagramGivesItsStarOutline()
{
    Points star;
    for (int i = 0; i < 5; ++i) {
        // Each step turns by 144 degrees, which joins every second corner of a regular pentagon
        // and makes the strokes cross.
        const double angle = M_PI / 2 + 2 * M_PI * 2 * i / 5;
        star.append(QPointF(10 * std::cos(angle), 10 * std::sin(angle)));
    }
    DecompPolygon outline = ::outerBoundary(makePolygon(star));
    // Five tips plus the five inner crossings; the parts of the strokes inside the star are
    // dropped.
    QCOMPARE(outline.count, 10);
    QVERIFY(outline.isSimple());
    // The star of radius 10 with inner radius 10·sin(18°)/sin(126°).
    const double inner = 10 * std::sin(M_PI / 10) / std::sin(7 * M_PI / 10);
    // Ten triangles around the centre, each of area 10 * inner * sin(36°) / 2. With inner about
    // 3.820 the sum is about 112.26.
    const double area = 5 * 10 * inner * std::sin(M_PI / 5);
    QVERIFY2(qAbs(std::fabs(outline.computeArea()) - area) < 1e-3,
             qPrintable(QString::number(outline.computeArea())));
}

void TestOuterBoundary::manyPetalsMeetingInOnePoint()
{
    // Forty petals share the centre: its merged node has eighty neighbours.
    Points flower;
    const int petals = 40;
    // Petals start every 2π / 40, about 0.157 radians, and are 0.1 wide, so neighbours do not
    // overlap and touch only at the centre.
    for (int i = 0; i < petals; ++i) {
        const double angle = 2 * M_PI * i / petals;
        flower.append(QPointF(0, 0));
        flower.append(QPointF(10 * std::cos(angle), 10 * std::sin(angle)));
        flower.append(QPointF(10 * std::cos(angle + 0.1), 10 * std::sin(angle + 0.1)));
    }
    const DecompPolygon outline = ::outerBoundary(makePolygon(flower));
    // Both tips of each petal belong on the outline, so it has at least 80 points even before the
    // returns to the centre are counted.
    QVERIFY(outline.count >= 2 * petals);
    for (int i = 0; i < outline.count; ++i)
        QVERIFY(std::hypot(outline.x[i], outline.y[i]) < 10.001);
}

void TestOuterBoundary::manyCrossingsStayWithinTheNodes()
{
    // A zigzag whose strokes all cross each other.
    Points zigzag;
    // The strokes from (i, 0) to (11 - i, 10) all pass through (5.5, 5), and those leading back
    // down to (i + 1, 0) all pass through (6, 5), so many crossings fall on the same spot.
    for (int i = 0; i < 12; ++i) {
        zigzag.append(QPointF(i, 0));
        zigzag.append(QPointF(11 - i, 10));
    }
    const DecompPolygon outline = ::outerBoundary(makePolygon(zigzag));
    QVERIFY(outline.count > 0);
    // The exact outline is left open; what must hold is that no point leaves the box around the
    // input, with a small allowance for float rounding.
    for (int i = 0; i < outline.count; ++i) {
        QVERIFY(outline.x[i] >= -0.001 && outline.x[i] <= 11.001);
        QVERIFY(outline.y[i] >= -0.001 && outline.y[i] <= 10.001);
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestOuterBoundary)
#include "tst_outerboundary.moc"
