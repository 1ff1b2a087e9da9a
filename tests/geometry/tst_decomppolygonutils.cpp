/*
 * Checks the polygon helpers that prepare outlines for Box2D: signed area, reversal, segment and
 * self-crossing tests, shape validation, convex splitting, convex hulls and index wrapping. Qt
 * Test runs a test slot once per row of the slot with the same name plus _data, and the test
 * fetches that row's columns by name. Outlines are written as Points, turned into a DecompPolygon
 * by makePolygon and read back with pointsOf. A positive area means counter-clockwise with y
 * pointing up. Tests that need a Box2D body build a new PhysicsBody for the row, so fixtures do
 * not carry over.
 */
#include "decomppoints.h"
#include "decomppolygonutils.h"
#include "decomptriangle.h"
#include "testmain.h"

#include <box2d/box2d.h>

#include <QTemporaryFile>

#include <cmath>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Starts at (radius, 0) and runs counter-clockwise: four corners of radius 1 are (1, 0), (0, 1),
// (-1, 0) and (0, -1), up to rounding. The first corner is not repeated at the end.
Points regularPolygon(int n, double radius)
{
    Points points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        points.append(QPointF(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return points;
}

// Twice the shoelace sum in double precision, for checking masses.
double areaOf(const Points &points)
{
    // j trails i by one corner and starts at the last one, so the closing edge is counted too. The
    // result is positive for either winding, and an empty list gives 0 because the loop does not
    // run.
    double sum = 0.0;
    for (int i = 0, j = points.size() - 1; i < points.size(); j = i++)
        sum += points[j].x() * points[i].y() - points[i].x() * points[j].y();
    return std::fabs(sum) * 0.5;
}

// What the call writes to standard output.
QByteArray capturedOutput(const std::function<void()> &call)
{
    QTemporaryFile file;
    // Without a file the call is not made at all, so a result the caller set beforehand keeps its
    // value.
    if (!file.open())
        return "cannot capture";
    // Text that is already buffered has to reach the real output first, or it would land in the
    // file and look like output of the call.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    call();
    // The call may leave its text in the stdio buffer. It is flushed while the descriptor still
    // leads to the file; after the next dup2 it would go to the real output and the file would
    // read as empty.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // The redirected descriptor shares its offset with the file's own handle, so the writes have
    // moved it to the end.
    file.seek(0);
    return file.readAll();
}

const Points unitSquare {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Counter-clockwise like unitSquare, with one reflex corner at (2, 2). Its area is 12: a bar of 4
// by 2 and a block of 2 by 2.
const Points lShape {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};

} // namespace

// A dynamic body in a world of its own, for adding fixtures to.
class PhysicsBody
{
public:
    PhysicsBody() : world(b2Vec2(0.0f, -10.0f))
    {
        b2BodyDef def;
        // The default type is static, and a static body has no mass. The tests compare GetMass
        // with area times density, so the body must be dynamic.
        def.type = b2_dynamicBody;
        body = world.CreateBody(&def);
    }

    int fixtureCount() const
    {
        int n = 0;
        for (const b2Fixture *f = body->GetFixtureList(); f; f = f->GetNext())
            ++n;
        return n;
    }

    // The world owns the body and its fixtures, so the pointer below is valid only as long as this
    // object lives and must not be deleted.
    b2World world;
    b2Body *body;
};

// Several slots have the name of the free function they test. Inside the class that name means the
// slot, so those tests reach the library function with a leading ::.
class TestDecompPolygonUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructorsCopyTheVertices();
    void computeArea_data();
    void computeArea();
    void reverseArrays();
    void segmentIntersection_data();
    void segmentIntersection();
    void isSimple_data();
    void isSimple();
    void checkPhysicsShape_data();
    void checkPhysicsShape();
    void fillFixtureDef_data();
    void fillFixtureDef();
    void fillFixtureDefRefusesWhatBox2DCannotTake_data();
    void fillFixtureDefRefusesWhatBox2DCannotTake();
    void filledShapeOutlivesNothing();
    void splitConvex_data();
    void splitConvex();
    void addConvexFixtures_data();
    void addConvexFixtures();
    void addConvexFixturesCopiesThePrototype();
    void addConvexFixturesWithoutPrototype();
    void wrapConvexHull_data();
    void wrapConvexHull();
    void isFurtherRight_data();
    void isFurtherRight();
    void wrapIndex_data();
    void wrapIndex();
};

void TestDecompPolygonUtils::constructorsCopyTheVertices()
{
    const DecompPoint points[] = {{1, 2}, {3, 4}, {5, 6}};
    DecompPolygon fromPoints(points, 3);
    QCOMPARE(pointsOf(fromPoints), (Points {{1, 2}, {3, 4}, {5, 6}}));
    QVERIFY(!fromPoints.areaIsSet);

    // The array is taken before x[0] changes to 9 and must still hold 1, which shows that it is a
    // copy and not a view of the polygon.
    const std::unique_ptr<DecompPoint[]> copy = fromPoints.vertexPoints();
    fromPoints.x[0] = 9;
    QCOMPARE(copy[0].x, 1.0f);
    QCOMPARE(copy[2].y, 6.0f);

    const DecompTriangle triangle(0, 0, 4, 0, 0, 3);
    const DecompPolygon fromTriangle(triangle);
    QCOMPARE(pointsOf(fromTriangle), (Points {{0, 0}, {4, 0}, {0, 3}}));
    QVERIFY(!fromTriangle.areaIsSet);

    // A polygon without vertices still yields an array, so callers get a pointer that is not null.
    QVERIFY(DecompPolygon().vertexPoints() != nullptr);
}

void TestDecompPolygonUtils::computeArea_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<float>("area");

    // The sign carries the winding: the same square gives 1 counter-clockwise and -1 clockwise.
    // Fewer than three vertices enclose nothing and give 0.
    QTest::newRow("counter-clockwise square") << unitSquare << 1.0f;
    QTest::newRow("clockwise square") << Points {{0, 1}, {1, 1}, {1, 0}, {0, 0}} << -1.0f;
    QTest::newRow("L-shape") << lShape << 12.0f;
    QTest::newRow("one point") << Points {{3, 4}} << 0.0f;
    QTest::newRow("no vertices") << Points() << 0.0f;
}

void TestDecompPolygonUtils::computeArea()
{
    QFETCH(Points, points);
    QFETCH(float, area);

    DecompPolygon polygon = makePolygon(points);
    QCOMPARE(polygon.computeArea(), area);
    // computeArea also stores its result in the polygon and marks it as set. A zero area counts as
    // not counter-clockwise.
    QCOMPARE(polygon.area, area);
    QVERIFY(polygon.areaIsSet);
    QCOMPARE(polygon.isCounterClockwise(), area > 0.0f);

    // Reversing flips the winding, so the area has to be worked out again with the other sign; a
    // stored value that was merely returned would fail here.
    polygon.reverseOrder();
    QCOMPARE(polygon.computeArea(), -area);
}

void TestDecompPolygonUtils::reverseArrays()
{
    // The x values read the same in both directions, so it is y that shows the reversal: 0, 0, 1,
    // 1 becomes 1, 1, 0, 0.
    float x[] = {0, 1, 1, 0};
    float y[] = {0, 0, 1, 1};
    ::reverseArrays(x, y, 4);
    QCOMPARE(QVector<float>(std::begin(x), std::end(x)), (QVector<float> {0, 1, 1, 0}));
    QCOMPARE(QVector<float>(std::begin(y), std::end(y)), (QVector<float> {1, 1, 0, 0}));

    DecompPolygon square = makePolygon(unitSquare);
    square.reverseOrder();
    QCOMPARE(pointsOf(square), (Points {{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
}

void TestDecompPolygonUtils::segmentIntersection_data()
{
    QTest::addColumn<QLineF>("a");
    QTest::addColumn<QLineF>("b");
    QTest::addColumn<bool>("crossing");
    QTest::addColumn<QPointF>("point");

    QTest::newRow("crossing diagonals")
        << QLineF(0, 0, 2, 2) << QLineF(0, 2, 2, 0) << true << QPointF(1, 1);
    QTest::newRow("crossing off centre")
        << QLineF(0, 0, 4, 0) << QLineF(1, -1, 1, 3) << true << QPointF(1, 0);
    // Touching is not crossing: an end point on the other segment, a shared end point and a
    // collinear overlap all report false.
    QTest::newRow("end on the other")
        << QLineF(0, 0, 2, 0) << QLineF(1, 0, 1, 1) << false << QPointF();
    QTest::newRow("shared end point")
        << QLineF(0, 0, 2, 2) << QLineF(2, 2, 4, 0) << false << QPointF();
    QTest::newRow("parallel") << QLineF(0, 0, 2, 0) << QLineF(0, 1, 2, 1) << false << QPointF();
    QTest::newRow("collinear overlap")
        << QLineF(0, 0, 2, 0) << QLineF(1, 0, 3, 0) << false << QPointF();
    QTest::newRow("apart") << QLineF(0, 0, 1, 1) << QLineF(3, 0, 2, 1) << false << QPointF();
    // The first line is y = x and the second y = 4 - 2x, so they meet at x = 4/3. That is within
    // the second segment but past the end of the first, so both ranges have to be checked.
    QTest::newRow("lines cross outside the segments")
        << QLineF(0, 0, 1, 1) << QLineF(0, 4, 1.5, 1) << false << QPointF();
}

void TestDecompPolygonUtils::segmentIntersection()
{
    QFETCH(QLineF, a);
    QFETCH(QLineF, b);
    QFETCH(bool, crossing);
    QFETCH(QPointF, point);

    const DecompPoint a1 {float(a.x1()), float(a.y1())}, a2 {float(a.x2()), float(a.y2())};
    const DecompPoint b1 {float(b.x1()), float(b.y1())}, b2 {float(b.x2()), float(b.y2())};
    // No row expects (-7, -7), so finding it afterwards proves that a false result leaves the
    // output point untouched.
    DecompPoint out {-7, -7};
    QCOMPARE(::segmentIntersection(a1, a2, b1, b2, out), crossing);
    QCOMPARE(::segmentsIntersect(a1, a2, b1, b2), crossing);
    if (crossing) {
        QCOMPARE(out.x, float(point.x()));
        QCOMPARE(out.y, float(point.y()));
    } else {
        QCOMPARE(out.x, -7.0f);
        QCOMPARE(out.y, -7.0f);
    }
}

void TestDecompPolygonUtils::isSimple_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("simple");

    QTest::newRow("square") << unitSquare << true;
    QTest::newRow("L-shape") << lShape << true;
    QTest::newRow("bow-tie") << Points {{0, 0}, {2, 2}, {2, 0}, {0, 2}} << false;
    // The closing edge from (8, 2) to (0, 2) meets the side from (6, 0) to (6, 4) at (6, 2). No
    // other pair crosses, so a loop that forgets the closing edge would call this simple.
    QTest::newRow("closing edge crosses")
        << Points {{0, 2}, {2, 0}, {6, 0}, {6, 4}, {8, 2}} << false;
    // The corner (2, 0) lies on the side from (0, 0) to (4, 0). As with segments, a touch is not a
    // crossing.
    QTest::newRow("vertex touching an edge") << Points {{0, 0}, {4, 0}, {4, 4}, {2, 0}} << true;
}

void TestDecompPolygonUtils::isSimple()
{
    QFETCH(Points, points);
    QFETCH(bool, simple);
    QCOMPARE(makePolygon(points).isSimple(), simple);
}

void TestDecompPolygonUtils::checkPhysicsShape_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("unit square") << unitSquare << true << QByteArray();
    QTest::newRow("eight vertices") << regularPolygon(8, 10) << true << QByteArray();
    // Wrong winding is reported with the message about parallel sides; there is no separate
    // wording for it in these rows.
    QTest::newRow("clockwise triangle")
        << Points {{0, 0}, {0, 1}, {1, 0}} << false
        << QByteArray("Found invalid polygon, sides are too close to parallel.\n");
    QTest::newRow("nine vertices")
        << regularPolygon(9, 10) << false
        << QByteArray("Found invalid polygon, must have between 3 and 8 vertices.\n");
    QTest::newRow("thin rectangle") << Points {{0, 0}, {1, 0}, {1, 0.004}, {0, 0.004}} << false
                                    << QByteArray("Found invalid polygon, polygon is too thin.\n");
    QTest::newRow("straight vertex")
        << Points {{0, 0}, {1, 0}, {2, 0}, {2, 1}} << false
        << QByteArray("Found invalid polygon, sides are too close to parallel.\n");
    // Only the common beginning of the message is given, so this row does not settle which reason
    // is printed.
    QTest::newRow("two vertices") << Points {{0, 0}, {1, 0}} << false
                                  << QByteArray("Found invalid polygon, ");
}

void TestDecompPolygonUtils::checkPhysicsShape()
{
    QFETCH(Points, points);
    QFETCH(bool, valid);
    QFETCH(QByteArray, reason);

    DecompPolygon polygon = makePolygon(points);
    // Starts as the wrong answer, so the comparison fails if the call was not made.
    bool result = !valid;
    const QByteArray printed = capturedOutput([&] { result = polygon.checkPhysicsShape(true); });
    QCOMPARE(result, valid);
    QVERIFY2(printed.startsWith(reason), printed.constData());
    // Each text starts with an empty reason, so silence on success needs a check of its own.
    if (valid)
        QVERIFY(printed.isEmpty());

    // isValidPhysicsShape must reach the same verdict as checkPhysicsShape(true) without printing,
    // also for the invalid rows.
    const QByteArray quiet = capturedOutput([&] { result = polygon.isValidPhysicsShape(); });
    QCOMPARE(result, valid);
    QVERIFY(quiet.isEmpty());
}

void TestDecompPolygonUtils::fillFixtureDef_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<Points>("vertices");

    QTest::newRow("repeated vertex")
        << Points {{0, 0}, {1, 0}, {1, 0}, {0, 1}} << Points {{0, 0}, {1, 0}, {0, 1}};
    // The comparison for repeats wraps round: the last vertex equals the first and is dropped,
    // which leaves three of four.
    QTest::newRow("first repeated at the end")
        << Points {{0, 0}, {1, 0}, {0, 1}, {0, 0}} << Points {{0, 0}, {1, 0}, {0, 1}};
    QTest::newRow("square") << unitSquare << unitSquare;
    QTest::newRow("eight vertices") << regularPolygon(8, 3) << regularPolygon(8, 3);
}

void TestDecompPolygonUtils::fillFixtureDef()
{
    QFETCH(Points, points);
    QFETCH(Points, vertices);

    const DecompPolygon polygon = makePolygon(points);
    b2FixtureDef def;
    b2PolygonShape shape;
    QVERIFY(polygon.fillFixtureDef(def, shape));
    // The definition only points at the caller's shape, so the shape has to stay alive until
    // CreateFixture has been called.
    QCOMPARE(def.shape, &shape);
    QCOMPARE(shape.GetType(), b2Shape::e_polygon);
    QCOMPARE(shape.m_radius, 0.01f);
    // With the counts equal and the expected vertices distinct, finding each expected vertex below
    // is enough to show that the sets match.
    QCOMPARE(shape.m_count, vertices.size());
    // Box2D stores its own hull order: compare as sets.
    for (const QPointF &expected : vertices) {
        bool found = false;
        for (int i = 0; i < shape.m_count; ++i) {
            found = found
                || (qAbs(shape.m_vertices[i].x - expected.x()) < 1e-5
                    && qAbs(shape.m_vertices[i].y - expected.y()) < 1e-5);
        }
        QVERIFY2(found, qPrintable(QStringLiteral("%1,%2").arg(expected.x()).arg(expected.y())));
    }
}

void TestDecompPolygonUtils::fillFixtureDefRefusesWhatBox2DCannotTake_data()
{
    QTest::addColumn<Points>("points");

    QTest::newRow("two vertices") << Points {{0, 0}, {1, 0}};
    // Three vertices are given, but the repeated (0, 0) leaves two, so the count has to be checked
    // after repeats are removed.
    QTest::newRow("two distinct vertices") << Points {{0, 0}, {0, 0}, {1, 1}};
    QTest::newRow("collinear") << Points {{0, 0}, {1, 1}, {2, 2}};
    QTest::newRow("nine vertices") << regularPolygon(9, 3);
    // Two corners are 0.001 apart, closer than half of Box2D's linear slop of 0.005, within which
    // it merges points. The polygon is refused rather than handed over to lose a corner.
    QTest::newRow("vertices Box2D would weld") << Points {{0, 0}, {1, 0}, {1, 0.001}, {0, 1}};
    QTest::newRow("empty") << Points();
}

void TestDecompPolygonUtils::fillFixtureDefRefusesWhatBox2DCannotTake()
{
    QFETCH(Points, points);
    const DecompPolygon polygon = makePolygon(points);
    b2FixtureDef def;
    b2PolygonShape shape;
    QVERIFY(!polygon.fillFixtureDef(def, shape));
    // A refusal leaves both objects as constructed, so a caller that ignores the result holds a
    // null shape and not a half-filled one.
    QCOMPARE(def.shape, nullptr);
    QCOMPARE(shape.m_count, 0);
}

void TestDecompPolygonUtils::filledShapeOutlivesNothing()
{
    PhysicsBody physics;
    // The definition and shape die at the end of each round while the fixtures live on, which
    // works because CreateFixture clones the shape. Three unit squares of density 1 give the mass
    // of 3 checked below.
    for (int i = 0; i < 3; ++i) {
        b2FixtureDef def;
        def.density = 1.0f;
        b2PolygonShape shape;
        QVERIFY(makePolygon(unitSquare).fillFixtureDef(def, shape));
        physics.body->CreateFixture(&def);
    }
    QCOMPARE(physics.fixtureCount(), 3);
    QCOMPARE(physics.body->GetMass(), 3.0f);
    const auto *stored
        = static_cast<const b2PolygonShape *>(physics.body->GetFixtureList()->GetShape());
    QCOMPARE(stored->m_count, 4);
}

void TestDecompPolygonUtils::splitConvex_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("pieces");

    QTest::newRow("counter-clockwise square") << unitSquare << 1;
    QTest::newRow("clockwise square") << Points {{0, 0}, {0, 1}, {1, 1}, {1, 0}} << 1;
    QTest::newRow("L-shape") << lShape << 2;
    // A piece may have at most 8 vertices. One cut through 12 vertices repeats both of its ends,
    // which makes 14 in all and fits into two pieces, for example 7 and 7.
    QTest::newRow("twelve vertices") << regularPolygon(12, 5) << 2;
    QTest::newRow("two vertices") << Points {{0, 0}, {1, 1}} << 0;
    // Failure is -1, unlike the 0 for an outline with too few vertices to begin with.
    QTest::newRow("one point repeated") << Points {{1, 1}, {1, 1}, {1, 1}, {1, 1}} << -1;
}

void TestDecompPolygonUtils::splitConvex()
{
    QFETCH(Points, points);
    QFETCH(int, pieces);

    DecompPolygon polygon = makePolygon(points);
    // Compared with a copy taken before the call rather than with a
    // double-to-float-to-double round trip, which GCC 12's vectoriser folds
    // away in Release builds.
    const Points before = pointsOf(polygon);
    // Triangles are the smallest pieces, and n vertices give at most n - 2 of them: 4 for the
    // L-shape. The lower bound of 1 keeps the array from being empty for two vertices.
    const int room = qMax(1, points.size() - 2);
    std::vector<DecompPolygon> results(room);
    QCOMPARE(polygon.splitConvex(results.data(), room), pieces);
    QCOMPARE(pointsOf(polygon), before);

    float total = 0.0f;
    for (int i = 0; i < pieces; ++i) {
        // Not const, because computeArea stores its result in the piece.
        DecompPolygon &piece = results[i];
        QVERIFY(piece.count >= 3 && piece.count <= 8);
        QVERIFY(piece.isConvex());
        QVERIFY(piece.isCounterClockwise());
        total += piece.computeArea();
    }
    // The pieces are counter-clockwise, so their areas are positive and cannot cancel. A part lost
    // or covered twice would change the sum, which is 12 for the L-shape.
    if (pieces > 0)
        QVERIFY(qAbs(total - areaOf(points)) < 1e-4);
}

void TestDecompPolygonUtils::addConvexFixtures_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("fixtures");

    QTest::newRow("square") << Points {{0, 0}, {2, 0}, {2, 2}, {0, 2}} << 1;
    QTest::newRow("L-shape") << lShape << 2;
    // The same outline backwards must give the same two fixtures, so callers need not care about
    // winding.
    QTest::newRow("clockwise L-shape") << Points(lShape.rbegin(), lShape.rend()) << 2;
    QTest::newRow("twelve vertices") << regularPolygon(12, 5) << 2;
    QTest::newRow("octagon") << regularPolygon(8, 3) << 1;
    // Its apex is a nearly straight corner: both halves of the cut are too
    // sharp for a physics polygon, so nothing is added.
    QTest::newRow("sliver triangle") << Points {{0, 0}, {10, 0}, {5, 0.05}} << 0;
    QTest::newRow("two vertices") << Points {{0, 0}, {1, 1}} << 0;
    QTest::newRow("one point repeated") << Points {{1, 1}, {1, 1}, {1, 1}, {1, 1}} << 0;
}

void TestDecompPolygonUtils::addConvexFixtures()
{
    QFETCH(Points, points);
    QFETCH(int, fixtures);

    PhysicsBody physics;
    b2FixtureDef prototype;
    prototype.density = 2.5f;
    makePolygon(points).addConvexFixtures(physics.body, &prototype);

    QCOMPARE(physics.fixtureCount(), fixtures);
    // Rows without fixtures skip the mass: the sliver has an area of 0.25 that does not reach the
    // body. The L-shape at density 2.5 must weigh 30, to within 0.003.
    if (fixtures > 0) {
        const double expectedMass = areaOf(points) * prototype.density;
        QVERIFY2(qAbs(physics.body->GetMass() - expectedMass) < 1e-4 * expectedMass,
                 qPrintable(QString::number(physics.body->GetMass())));
    }
    for (const b2Fixture *f = physics.body->GetFixtureList(); f; f = f->GetNext()) {
        QCOMPARE(f->GetType(), b2Shape::e_polygon);
        QVERIFY(static_cast<const b2PolygonShape *>(f->GetShape())->Validate());
    }
}

void TestDecompPolygonUtils::addConvexFixturesCopiesThePrototype()
{
    PhysicsBody physics;
    b2FixtureDef prototype;
    // The values differ from Box2D's defaults, so a field that was not copied would show up in one
    // of the comparisons below.
    prototype.density = 1.5f;
    prototype.friction = 0.7f;
    prototype.restitution = 0.25f;
    prototype.isSensor = true;
    prototype.filter.categoryBits = 0x0004;
    prototype.filter.maskBits = 0x0003;
    makePolygon(lShape).addConvexFixtures(physics.body, &prototype);

    QCOMPARE(physics.fixtureCount(), 2);
    for (const b2Fixture *f = physics.body->GetFixtureList(); f; f = f->GetNext()) {
        QCOMPARE(f->GetDensity(), 1.5f);
        QCOMPARE(f->GetFriction(), 0.7f);
        QCOMPARE(f->GetRestitution(), 0.25f);
        QVERIFY(f->IsSensor());
        QCOMPARE(f->GetFilterData().categoryBits, quint16(0x0004));
        QCOMPARE(f->GetFilterData().maskBits, quint16(0x0003));
    }
    // The prototype is the caller's and may be used again, so the shapes of the pieces must not be
    // left in it.
    QCOMPARE(prototype.shape, nullptr);
}

void TestDecompPolygonUtils::addConvexFixturesWithoutPrototype()
{
    PhysicsBody physics;
    makePolygon(unitSquare).addConvexFixtures(physics.body, nullptr);
    QCOMPARE(physics.fixtureCount(), 1);
    // Comparing with a new definition instead of fixed numbers keeps the test right should Box2D's
    // defaults change.
    const b2FixtureDef defaults;
    QCOMPARE(physics.body->GetFixtureList()->GetDensity(), defaults.density);
    QCOMPARE(physics.body->GetFixtureList()->GetFriction(), defaults.friction);
}

void TestDecompPolygonUtils::wrapConvexHull_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<Points>("hull");

    // Hulls come out clockwise with the starting vertex last. The start is the first lowest vertex
    // of the input, which is (0, 0) for the rows that use this square.
    const Points clockwiseSquare {{0, 2}, {2, 2}, {2, 0}, {0, 0}};
    QTest::newRow("square with an inner point")
        << Points {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}} << clockwiseSquare;
    // Both (2, 0) and (0, 0) are lowest. (2, 0) comes first in the input, so it ends the hull, and
    // the inner points (1, 1) and (1, 0.5) are gone.
    QTest::newRow("scattered order, first lowest vertex starts")
        << Points {{1, 1}, {2, 2}, {0, 2}, {2, 0}, {0, 0}, {1, 0.5}}
        << Points {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    QTest::newRow("point on an edge")
        << Points {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}} << clockwiseSquare;
    QTest::newRow("repeated corner")
        << Points {{0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}} << clockwiseSquare;
    QTest::newRow("triangle") << Points {{0, 0}, {4, 0}, {0, 3}} << Points {{0, 3}, {4, 0}, {0, 0}};
    QTest::newRow("one point") << Points {{1, 1}} << Points();
    QTest::newRow("empty") << Points() << Points();
}

void TestDecompPolygonUtils::wrapConvexHull()
{
    QFETCH(Points, points);
    QFETCH(Points, hull);

    QVector<float> x, y;
    QVector<DecompPoint> vertices;
    for (const QPointF &p : points) {
        x.append(float(p.x()));
        y.append(float(p.y()));
        vertices.append({float(p.x()), float(p.y())});
    }
    // The overloads for separate coordinate arrays and for points must agree on each row.
    const DecompPolygon fromArrays = ::wrapConvexHull(x.constData(), y.constData(), x.size());
    QCOMPARE(pointsOf(fromArrays), hull);
    QVERIFY(!fromArrays.areaIsSet);
    const DecompPolygon fromPoints = ::wrapConvexHull(vertices.constData(), vertices.size());
    QCOMPARE(pointsOf(fromPoints), hull);
}

void TestDecompPolygonUtils::isFurtherRight_data()
{
    QTest::addColumn<float>("angleA");
    QTest::addColumn<float>("angleB");
    QTest::addColumn<bool>("furtherRight");

    QTest::newRow("below before above") << -0.5f << 0.5f << true;
    QTest::newRow("above after below") << 0.5f << -0.5f << false;
    QTest::newRow("both below, smaller angle") << -2.0f << -1.0f << true;
    QTest::newRow("both below, larger angle") << -1.0f << -2.0f << false;
    QTest::newRow("both above, smaller angle") << 1.0f << 2.0f << true;
    QTest::newRow("both above, larger angle") << 2.0f << 1.0f << false;
    // Equal angles give true below the axis and false above it, so the function is not a strict
    // ordering such as std::sort requires.
    QTest::newRow("equal below") << -1.0f << -1.0f << true;
    QTest::newRow("equal above") << 1.0f << 1.0f << false;
}

void TestDecompPolygonUtils::isFurtherRight()
{
    QFETCH(float, angleA);
    QFETCH(float, angleB);
    QFETCH(bool, furtherRight);
    // The function takes sine and cosine, not the angle. Angles below the axis have a negative
    // sine and come before those above; on the same side the smaller angle comes first.
    QCOMPARE(
        ::isFurtherRight(std::sin(angleA), std::cos(angleA), std::sin(angleB), std::cos(angleB)),
        furtherRight);
}

void TestDecompPolygonUtils::wrapIndex_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("index");

    QTest::newRow("-1 of 5") << -1 << 5 << 4;
    QTest::newRow("7 of 5") << 7 << 5 << 2;
    // The % operator keeps the sign of the left side: -12 % 5 is -2, and adding 5 gives 3. For -5
    // the remainder is already 0 and must stay 0 rather than become 5.
    QTest::newRow("-12 of 5") << -12 << 5 << 3;
    QTest::newRow("0 of 5") << 0 << 5 << 0;
    QTest::newRow("-5 of 5") << -5 << 5 << 0;
}

void TestDecompPolygonUtils::wrapIndex()
{
    QFETCH(int, value);
    QFETCH(int, m);
    QFETCH(int, index);
    QCOMPARE(::wrapIndex(value, m), index);
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included after it.
VELTRANE_TEST_GUILESS_MAIN(TestDecompPolygonUtils)
#include "tst_decomppolygonutils.moc"
