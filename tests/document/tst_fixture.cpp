/*
 * Tests how circle and polygon fixtures hold a shape, how a change of shape becomes an undo step
 * or is refused, and how points end up in the exporter's frame. The tests get a fresh one-element
 * document from newBody(), put a fixture on its element and compare the outcome with literal rows.
 * Exporter settings decide the direction of the y axis, the origin and the winding, so the
 * conversion tests vary those settings and keep the 100 x 40 image and its anchor fixed. Model and
 * exporters are shared members: newBody() replaces the model, and cleanup() deletes both after a
 * test or data row.
 */
#include "coordinaterange.h"
#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace DocumentTestSupport;

// Fixtures and the conversion into the exporter's frame.
class TestFixture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void newFixtures();
    void changePolygon_data();
    void changePolygon();
    void changeCircle_data();
    void changeCircle();

    void origin_data();
    void origin();
    void exportedCenter_data();
    void exportedCenter();
    void exportedPolygonWinding_data();
    void exportedPolygonWinding();
    void exportedPolygonFrame_data();
    void exportedPolygonFrame();

private:
    Element *newBody(const ExporterSettings &settings);

    // One directory serves the whole class. Exporter names start again at exporter0 after a
    // cleanup(), so later tests use the same names in it again.
    QTemporaryDir m_dir;
    // Owned here as raw pointers, because newBody() releases them from the smart pointer
    // makeExporter() returns. They have to outlive the model that points to the last of them.
    QList<Exporter *> m_exporters;
    // Owned here, and in turn the owner of the element that newBody() appends.
    ElementListModel *m_model = nullptr;
};

namespace {

// Goes through QVector so that the data rows can list their points in braces.
GPolygonF polygonOf(std::initializer_list<QPointF> points)
{
    return GPolygonF(QVector<QPointF>(points));
}

// A 100 x 40 image with the anchor at (30, 10) in the editor's frame.
constexpr int width = 100;
constexpr int height = 40;
// Measured from the bottom of the image. With a down axis the same point lies at 40 - 10 = 30,
// which is where the 30 in the expected origins comes from.
const QPointF anchor(30, 10);

// Counter-clockwise with the y axis up: the shoelace sum is 10 * 10 - 10 * 0 = 100, which is
// positive. Mirroring y makes it negative, and the winding rows depend on that.
const GPolygonF counterClockwise = polygonOf({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)});

// The defaults describe an exporter with no relative origin and no wanted orientation, so a row
// names just the settings it is about.
ExporterSettings settingsOf(bool yDown, bool fixed, const QPointF &originRel = QPointF(),
                            const QString &orientation = QString())
{
    ExporterSettings settings;
    settings.yDown = yDown;
    settings.fixedOrigin = fixed;
    settings.originRel = originRel;
    settings.orientation = orientation;
    return settings;
}

} // namespace

void TestFixture::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// QtTest runs this after a test function and after each data row, also when the test left early
// through a failed check or a return.
void TestFixture::cleanup()
{
    // The model goes first, as it was given a pointer to an exporter that is deleted two lines
    // below.
    delete m_model;
    // newBody() deletes whatever this points to, so a stale pointer here would be deleted twice.
    m_model = nullptr;
    qDeleteAll(m_exporters);
    m_exporters.clear();
}

// Builds a document with one element of the fixed size and anchor, published through an exporter
// with the given settings. The result belongs to the model and dies with the next newBody() call
// or with cleanup().
Element *TestFixture::newBody(const ExporterSettings &settings)
{
    // The number of exporters made so far keeps names distinct within one test: exporter0, then
    // exporter1.
    const QString name = QStringLiteral("exporter%1").arg(m_exporters.size());
    m_exporters.append(makeExporter(m_dir.path(), name, settings).release());
    delete m_model;
    m_model = new ElementListModel;
    m_model->setExporter(m_exporters.last());
    auto *element = new Element(m_model);
    element->setSizeDirect(QSize(width, height));
    element->setAnchorPointAbs(RangedPoint::fitted(anchor));
    // Appending hands the element to the model, which deletes it along with its rows. The pointer
    // stays usable for the caller until then.
    m_model->appendRow(element);
    return element;
}

// The fixtures live on the stack and are not inserted into the body. That is enough to ask them
// for their defaults and their owner.
void TestFixture::newFixtures()
{
    Element *body = newBody({});
    FixtureCircle circle(body);
    FixturePolygon polygon(body);
    QCOMPARE(circle.center(), QPointF(0, 0));
    QCOMPARE(circle.radius(), 1.0);
    // The kind is the class's, no parameter value.
    QVERIFY(circle.values().isEmpty());
    QVERIFY(polygon.values().isEmpty());
    QVERIFY(polygon.polygon().isEmpty());
    QCOMPARE(polygon.element(), body);
    QCOMPARE(polygon.exporter(), m_exporters.last());
    // values() was empty just above, so this 1.0f is the exporter's default for the fixture and
    // not something the fixture stores.
    QCOMPARE(polygon.value(QStringLiteral("density")), QVariant(1.0f));
    QCOMPARE(m_model->undoStack()->count(), 0);
}

// Two flags are needed because there are three outcomes: an equal polygon is accepted without a
// change, a new one is accepted and changes, and an invalid one is refused and changes nothing.
void TestFixture::changePolygon_data()
{
    QTest::addColumn<GPolygonF>("next");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same") << counterClockwise << false << true;
    // Every digit counts, so that a number typed with one more is written.
    QTest::newRow("by 1e-13, Qt's tolerance") << polygonOf(
        {QPointF(0, 0), QPointF(10 + 1e-13, 0), QPointF(10, 10)})
                                              << true << true;
    QTest::newRow("moved point") << polygonOf({QPointF(0, 0), QPointF(11, 0), QPointF(10, 10)})
                                 << true << true;
    QTest::newRow("one point more")
        << polygonOf({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)}) << true
        << true;
    // The bound itself is still inside the range, on the positive and on the negative side.
    const double top = CoordinateRange::maximumMagnitude;
    QTest::newRow("a point at the range's end")
        << polygonOf({QPointF(0, 0), QPointF(top, 0), QPointF(10, -top)}) << true << true;
    // One bad point refuses the whole polygon. 1e155 is an ordinary finite double, so a check for
    // infinity alone would let it through.
    QTest::newRow("a point past the range")
        << polygonOf({QPointF(0, 0), QPointF(1e155, 0), QPointF(10, 10)}) << false << false;
    // NaN fails every ordered comparison, so a test of the form "larger than the maximum" does not
    // catch it.
    QTest::newRow("a point that is no number")
        << polygonOf({QPointF(0, 0), QPointF(10, qQNaN()), QPointF(10, 10)}) << false << false;
}

void TestFixture::changePolygon()
{
    QFETCH(GPolygonF, next);
    QFETCH(bool, change);
    QFETCH(bool, accepted);
    Element *body = newBody({});
    auto *fixture = new FixturePolygon(body);
    // Sets the starting shape without an undo step, which is why the counts below begin at 0.
    fixture->setPolygon(RangedPolygon::fitted(counterClockwise));
    body->insertFixture(fixture);
    // Created after the set-up, so that it counts just the signals of the change under test.
    QSignalSpy redisplay(m_model, &ElementListModel::redisplayElement);

    QCOMPARE(fixture->changePolygon(QStringLiteral("move vertex"), next), accepted);
    QUndoStack *stack = m_model->undoStack();
    QCOMPARE(stack->count(), change ? 1 : 0);
    // Covers both the equal and the refused polygon: the old shape has to be intact in either
    // case.
    if (!change) {
        QCOMPARE(fixture->polygon(), counterClockwise);
        return;
    }
    QCOMPARE(stack->text(0), QStringLiteral("move vertex"));
    QCOMPARE(fixture->polygon(), next);
    QCOMPARE(redisplay.count(), 1);
    stack->undo();
    QCOMPARE(fixture->polygon(), counterClockwise);
    // Undo redraws the body as well: one signal for the change and one for the undo.
    QCOMPARE(redisplay.count(), 2);
    stack->redo();
    QCOMPARE(fixture->polygon(), next);
}

void TestFixture::changeCircle_data()
{
    QTest::addColumn<GCircle>("next");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same") << GCircle(QPointF(1, 2), 3) << false << true;
    // 4e-15 is several representable steps away from 3, although Qt's fuzzy comparison would call
    // the two radii equal. The radius is therefore judged exactly.
    QTest::newRow("radius by 1e-15") << GCircle(QPointF(1, 2), 3 + 4e-15) << true << true;
    // The centre is judged with QPointF's tolerance, unlike a polygon's points: here 1e-13 is no
    // change, while the same distance in changePolygon_data() is one.
    QTest::newRow("centre within fuzz") << GCircle(QPointF(1 + 1e-13, 2), 3) << false << true;
    QTest::newRow("moved") << GCircle(QPointF(5, 2), 3) << true << true;
    const double top = CoordinateRange::maximumMagnitude;
    QTest::newRow("at the range's ends") << GCircle(QPointF(-top, top), top) << true << true;
    QTest::newRow("a radius of 1e300") << GCircle(QPointF(1, 2), 1e300) << false << false;
    // Zero lies within the range and is taken as an ordinary change with its own undo step.
    QTest::newRow("a radius of 0, which the publish warns of")
        << GCircle(QPointF(1, 2), 0) << true << true;
    QTest::newRow("a radius of -1e300") << GCircle(QPointF(1, 2), -1e300) << false << false;
    QTest::newRow("a centre at infinity") << GCircle(QPointF(1, qInf()), 3) << false << false;
}

void TestFixture::changeCircle()
{
    QFETCH(GCircle, next);
    QFETCH(bool, change);
    QFETCH(bool, accepted);
    Element *body = newBody({});
    auto *fixture = new FixtureCircle(body);
    // Has to match the circle in the "same" row, or that row would count as a change.
    const GCircle before(QPointF(1, 2), 3);
    fixture->setCircle(RangedCircle::fitted(before));
    body->insertFixture(fixture);
    QSignalSpy redisplay(m_model, &ElementListModel::redisplayElement);

    QCOMPARE(fixture->changeCircle(QStringLiteral("resize"), next), accepted);
    QUndoStack *stack = m_model->undoStack();
    QCOMPARE(stack->count(), change ? 1 : 0);
    if (!change) {
        QCOMPARE(fixture->circle().radius, before.radius);
        QCOMPARE(fixture->circle().center, before.center);
        return;
    }
    // QCOMPARE forgives a relative difference of about 1e-12 in doubles, so for the row that adds
    // 4e-15 the step count above is what shows the change.
    QCOMPARE(fixture->radius(), next.radius);
    QCOMPARE(redisplay.count(), 1);
    stack->undo();
    QCOMPARE(fixture->circle().radius, before.radius);
    QCOMPARE(fixture->circle().center, before.center);
    QCOMPARE(redisplay.count(), 2);
}

// The origin is the anchor or, if fixed, the relative point times the image size. A down axis then
// turns y into 40 - y. For (0.5, 0.25) that is (50, 10) going up and (50, 30) going down.
void TestFixture::origin_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QPointF>("originRel");
    QTest::addColumn<QPointF>("origin");

    QTest::newRow("anchor, up") << false << false << QPointF() << QPointF(30, 10);
    QTest::newRow("anchor, down") << true << false << QPointF() << QPointF(30, 30);
    QTest::newRow("fixed (0,0), up") << false << true << QPointF(0, 0) << QPointF(0, 0);
    QTest::newRow("fixed (0,0), down") << true << true << QPointF(0, 0) << QPointF(0, 40);
    QTest::newRow("fixed (0.5,0.25), up") << false << true << QPointF(0.5, 0.25) << QPointF(50, 10);
    QTest::newRow("fixed (0.5,0.25), down")
        << true << true << QPointF(0.5, 0.25) << QPointF(50, 30);
}

void TestFixture::origin()
{
    QFETCH(bool, yDown);
    QFETCH(bool, fixed);
    QFETCH(QPointF, originRel);
    QFETCH(QPointF, origin);
    Element *body = newBody(settingsOf(yDown, fixed, originRel));
    FixtureCircle fixture(body);
    QCOMPARE(fixture.origin(), origin);
}

// The exported centre is the converted centre minus the origin. With a down axis (30, 15) becomes
// (30, 25): less the anchor's (30, 30) that is (0, -5), and less the fixed origin's (0, 40) it is
// (30, -15).
void TestFixture::exportedCenter_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QPointF>("center");
    QTest::addColumn<QPointF>("exported");

    QTest::newRow("on the anchor, up") << false << false << anchor << QPointF(0, 0);
    QTest::newRow("on the anchor, down") << true << false << anchor << QPointF(0, 0);
    QTest::newRow("above the anchor, up") << false << false << QPointF(30, 15) << QPointF(0, 5);
    QTest::newRow("above the anchor, down") << true << false << QPointF(30, 15) << QPointF(0, -5);
    QTest::newRow("fixed origin, up") << false << true << QPointF(30, 15) << QPointF(30, 15);
    QTest::newRow("fixed origin, down") << true << true << QPointF(30, 15) << QPointF(30, -15);
}

void TestFixture::exportedCenter()
{
    QFETCH(bool, yDown);
    QFETCH(bool, fixed);
    QFETCH(QPointF, center);
    QFETCH(QPointF, exported);
    Element *body = newBody(settingsOf(yDown, fixed));
    FixtureCircle fixture(body);
    fixture.setCircle(RangedCircle::fitted(GCircle(center, 7)));
    QCOMPARE(fixture.exportedCenter(), exported);
    QCOMPARE(fixture.radius(), 7.0);
}

void TestFixture::exportedPolygonWinding_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<bool>("inputCounterClockwise");
    QTest::addColumn<bool>("reversed");

    // Judged in the exporter's frame: a down axis mirrors the winding.
    for (const bool yDown : {false, true}) {
        for (const QString &orientation :
             {QString(), QStringLiteral("cw"), QStringLiteral("ccw")}) {
            for (const bool ccw : {true, false}) {
                const bool positiveInExporterFrame = ccw != yDown;
                // An empty orientation gives the same winding as "cw"; just "ccw" asks for a
                // positive area.
                const bool wantPositive = orientation == QLatin1String("ccw");
                const QByteArray name = QByteArray(yDown ? "down" : "up") + ", "
                    + (orientation.isEmpty() ? QByteArray("none") : orientation.toLatin1())
                    + ", input " + (ccw ? "ccw" : "cw");
                // Example: axis down, "ccw" wanted, input ccw. The mirrored input is negative but
                // positive is wanted, so the points are expected in reverse order.
                QTest::newRow(name.constData())
                    << yDown << orientation << ccw << (positiveInExporterFrame != wantPositive);
            }
        }
    }
}

// Judges the order of the points alone. The origin passed is zero and the expected points come
// from the element's own conversion; exportedPolygonFrame() checks the coordinates against
// literals.
void TestFixture::exportedPolygonWinding()
{
    QFETCH(bool, yDown);
    QFETCH(QString, orientation);
    QFETCH(bool, inputCounterClockwise);
    QFETCH(bool, reversed);
    Element *body = newBody(settingsOf(yDown, true, QPointF(), orientation));
    FixturePolygon fixture(body);
    const GPolygonF input = inputCounterClockwise ? counterClockwise : counterClockwise.reversed();
    GPolygonF converted;
    for (const QPointF &point : input)
        converted.append(body->toExporterCoordinates(point));
    const GPolygonF expected = reversed ? converted.reversed() : converted;
    QCOMPARE(fixture.exportedPolygon(QPointF(), input), expected);
}

void TestFixture::exportedPolygonFrame_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<GPolygonF>("exported");

    // The ccw triangle (0,0) (10,0) (10,10), published counter-clockwise.
    QTest::newRow("anchor, up") << false << false
                                << polygonOf(
                                       {QPointF(-30, -10), QPointF(-20, -10), QPointF(-20, 0)});
    // (0,0) (10,0) (10,10) turn into (0,40) (10,40) (10,30), and less the origin (30,30) into
    // (-30,10) (-20,10) (-20,0). Mirroring made that clockwise, so the list is reversed, which
    // puts (-20,0) first.
    QTest::newRow("anchor, down") << true << false
                                  << polygonOf(
                                         {QPointF(-20, 0), QPointF(-20, 10), QPointF(-30, 10)});
    QTest::newRow("fixed, up") << false << true
                               << polygonOf({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)});
    // The same steps with the origin (0,40) give (0,0) (10,0) (10,-10) before the reversal.
    QTest::newRow("fixed, down") << true << true
                                 << polygonOf({QPointF(10, -10), QPointF(10, 0), QPointF(0, 0)});
}

void TestFixture::exportedPolygonFrame()
{
    QFETCH(bool, yDown);
    QFETCH(bool, fixed);
    QFETCH(GPolygonF, exported);
    Element *body = newBody(settingsOf(yDown, fixed, QPointF(), QStringLiteral("ccw")));
    FixturePolygon fixture(body);
    // The origin has to come from the same fixture: it is already in the exporter's frame, like
    // the converted points it is subtracted from.
    QCOMPARE(fixture.exportedPolygon(fixture.origin(), counterClockwise), exported);
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
VELTRANE_TEST_GUILESS_MAIN(TestFixture)
#include "tst_fixture.moc"
