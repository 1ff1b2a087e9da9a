/*
 * Writes project files and exporters to a temporary folder, runs the program on them as a separate
 * process and parses the JSON it leaves there. The frame tests use an exporter made for each row,
 * whose template prints the anchor, hull, convex pieces and circle, and compare these with figures
 * worked out by hand. The physics tests publish one shared body with the shipped exporters and
 * hand the pieces to Box2D and Chipmunk, then compare mass or area with the outlines.
 * initTestCase() has to create the images and store the exporter folder first, as the other steps
 * rely on both.
 */
#include "outputfiles.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "testmain.h"

#include <box2d/box2d.h>
#include <chipmunk/chipmunk.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

using OutputFiles::parseJson;
using OutputFiles::readAll;
using Points = QVector<QPointF>;

// Gives a circle the keys "center" and "radius" and any other fixture "hull" and "polygons", which
// are the names the tests read. The forloop.last conditions put commas between elements only, as
// JSON allows none after the last.
const char *frameTemplate
    = "{% autoescape off %}{\"bodies\": [{% for body in bodies %}"
      "{\"abs\": [{{ body.anchorPointAbs.x }}, {{ body.anchorPointAbs.y }}], "
      "\"rel\": [{{ body.anchorPointRel.x }}, {{ body.anchorPointRel.y }}], \"fixtures\": ["
      "{% for f in body.fixtures %}{% if f.isCircle %}"
      "{\"center\": [{{ f.center.x }}, {{ f.center.y }}], \"radius\": {{ f.radius }}}"
      "{% else %}{\"hull\": [{% for p in f.hull %}[{{ p.x }}, {{ p.y }}]"
      "{% if not forloop.last %}, {% endif %}{% endfor %}], \"polygons\": ["
      "{% for poly in f.polygons %}[{% for p in poly %}[{{ p.x }}, {{ p.y }}]"
      "{% if not forloop.last %}, {% endif %}{% endfor %}]{% if not forloop.last %}, {% endif %}"
      "{% endfor %}]}{% endif %}{% if not forloop.last %}, {% endif %}{% endfor %}]}"
      "{% if not forloop.last %}, {% endif %}{% endfor %}]}{% endautoescape %}";

// Takes a point as [x, y] or as an object with x and y. A missing coordinate reads as 0 and not as
// an error.
QPointF pointOf(const QJsonValue &value)
{
    if (value.isArray())
        return QPointF(value.toArray().at(0).toDouble(), value.toArray().at(1).toDouble());
    return QPointF(value.toObject().value("x").toDouble(), value.toObject().value("y").toDouble());
}

Points pointsOf(const QJsonArray &array)
{
    Points points;
    for (const QJsonValue &value : array)
        points.append(pointOf(value));
    return points;
}

// The same vertices in the same cyclic order, starting anywhere.
bool sameCycle(const Points &a, const Points &b)
{
    if (a.size() != b.size())
        return false;
    // Tries each vertex of b as the partner of a's first. With three vertices and start 1, the
    // pairs are a0-b1, a1-b2 and a2-b0. A reversed order does not match, so this checks the
    // winding too. Two empty lists never enter the loop and count as different.
    for (int start = 0; start < a.size(); ++start) {
        bool equal = true;
        for (int i = 0; i < a.size() && equal; ++i) {
            const QPointF d = a.at(i) - b.at((start + i) % b.size());
            // The tolerance leaves room for coordinates that went through Box2D's single precision
            // and back.
            equal = std::abs(d.x()) < 1e-4 && std::abs(d.y()) < 1e-4;
        }
        if (equal)
            return true;
    }
    return false;
}

// The result has a sign: positive for counter-clockwise order with y up, negative for clockwise.
// For the L outline the products add up to 1200 + 800 + 800 + 1200 = 4000, which gives an area of
// 2000.
double shoelaceArea(const QPolygonF &polygon)
{
    double sum = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon.at(i);
        // The remainder joins the last vertex to the first, so the polygon must not repeat its
        // first point.
        const QPointF b = polygon.at((i + 1) % polygon.size());
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum / 2;
}

// Concave outlines that need several convex pieces.
QPolygonF ellOutline()
{
    return QPolygonF({{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}});
}

// A star of 24 points: a single piece holds at most eight vertices.
QPolygonF starOutline()
{
    QPolygonF star;
    for (int i = 0; i < 24; ++i) {
        // Even points lie on the outer radius 45, odd ones on the inner radius 20, 15 degrees
        // apart. Around (60, 50) the star spans 15 to 105 and 5 to 95, inside the 120 x 100 image.
        const double radius = i % 2 ? 20 : 45;
        const double angle = i * M_PI / 12;
        star.append(QPointF(60 + radius * std::cos(angle), 50 + radius * std::sin(angle)));
    }
    return star;
}

// A Chipmunk space with one body that frees all it holds, also when a check
// fails half way.
struct ChipmunkWorld
{
    // Members are initialised in the order of declaration, and the body is added to the space, so
    // the space has to stay first.
    cpSpace *space = cpSpaceNew();
    cpBody *body = cpSpaceAddBody(space, cpBodyNew(0, 0));
    std::vector<cpShape *> shapes;

    // Puts the shape in the space and notes it for the destructor; the world owns it from here on,
    // and callers must not free it.
    cpShape *add(cpShape *shape)
    {
        shapes.push_back(cpSpaceAddShape(space, shape));
        return shape;
    }

    ~ChipmunkWorld()
    {
        // The order matters: shapes refer to the body, and both are registered in the space, so
        // the space goes last. cpSpaceFree() frees neither shapes nor bodies, hence the explicit
        // calls.
        for (cpShape *shape : shapes) {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
        cpSpaceFree(space);
    }
};

} // namespace

// Publishes projects through the built program and reads the results back:
// the frame of every point, and the shipped physics exporters' output loaded
// by the real Box2D and Chipmunk libraries.
class TestPublishedOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void frameRules_data();
    void frameRules();
    void theCoordinateRangesEndsPublishWhole_data();
    void theCoordinateRangesEndsPublishWhole();
    void box2dLoadsThePublishedShapes();
    void chipmunkLoadsThePublishedShapes();

private:
    QJsonObject publish(const ProjectFileBytes::Project &project, const QString &name);
    ProjectFileBytes::Project physicsProject(const QString &exporter) const;
    void writeFrameExporter(const QString &name, const QString &yAxis, const QString &origin,
                            const QString &orientation);

    QTemporaryDir m_dir;
};

void TestPublishedOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The sizes enter the expected figures: with 100 x 40, an anchor at (10, 30) has the relative
    // position (0.1, 0.75).
    QImage image(100, 40, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("frame.png"))));
    image = QImage(120, 100, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("shapes.png"))));
    // The program runs in its own process, so the settings store is the way to tell it where the
    // exporters made by the tests are.
    QSettings settings(QStringLiteral("veltrane.org"), QStringLiteral("Veltrane"));
    settings.setValue(QStringLiteral("customExporterPath"),
                      m_dir.filePath(QStringLiteral("exporters")));
}

// Makes a folder with a description and a template under the name the project will ask for. An
// empty orientation leaves the polygonOrientation element out altogether, which is how the row
// without a winding gets the program's default.
void TestPublishedOutput::writeFrameExporter(const QString &name, const QString &yAxis,
                                             const QString &origin, const QString &orientation)
{
    const QString folder = m_dir.filePath(QStringLiteral("exporters/") + name);
    QVERIFY(QDir().mkpath(folder));
    QString xml = QStringLiteral("<exporter><name>%1</name><template>frame.json</template>"
                                 "<fileExtension>json</fileExtension>"
                                 "<yAxisDirection>%2</yAxisDirection>"
                                 "<physicsEngine>generic</physicsEngine>%3"
                                 "<anchorPoint><relX>0.5</relX><relY>0.5</relY></anchorPoint>"
                                 "%4</exporter>")
                      .arg(name, yAxis,
                           orientation.isEmpty()
                               ? QString()
                               : QStringLiteral("<polygonOrientation>%1</polygonOrientation>")
                                     .arg(orientation),
                           origin);
    // Both files are closed when the function returns, so their content is complete before the
    // program is started.
    QFile description(folder + QStringLiteral("/exporter.xml"));
    QVERIFY(description.open(QIODevice::WriteOnly));
    description.write(xml.toUtf8());
    QFile templateFile(folder + QStringLiteral("/frame.json"));
    QVERIFY(templateFile.open(QIODevice::WriteOnly));
    templateFile.write(frameTemplate);
}

// Writes the project, runs the program on it and returns the parsed output. The export name has no
// folder, and the result is read from beside the project file.
QJsonObject TestPublishedOutput::publish(const ProjectFileBytes::Project &project,
                                         const QString &name)
{
    ProjectFileBytes::Project withTarget = project;
    withTarget.values.insert(QStringLiteral("exportFileName"), name + QStringLiteral(".json"));
    const QString path = m_dir.filePath(name + QStringLiteral(".vwb"));
    // QVERIFY can't be used here, as it returns without a value and this function has to return an
    // object.
    if (!ProjectFileBytes::write(path, withTarget, 5))
        qFatal("cannot write %s", qPrintable(path));
    const ProgramRun run = ProgramRun::run({"--process", path});
    // A failed run only shows the program's error output; it is the caller's checks on the
    // returned object that fail the test.
    if (run.exitCode != 0)
        qWarning("publishing failed: %s", run.err.constData());
    return parseJson(readAll(m_dir.filePath(name + QStringLiteral(".json")))).object();
}

void TestPublishedOutput::frameRules_data()
{
    QTest::addColumn<QString>("yAxis");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QPointF>("anchorAbs");
    QTest::addColumn<QPointF>("anchorRel");
    QTest::addColumn<Points>("hull");
    QTest::addColumn<QPointF>("center");

    const QString anchor = QStringLiteral("<origin><type>anchorpoint</type></origin>");
    const QString centre
        = QStringLiteral("<origin><type>fixed</type><relX>0.5</relX><relY>0.5</relY></origin>");
    const QString corner
        = QStringLiteral("<origin><type>fixed</type><relX>0</relX><relY>0</relY></origin>");
    // Stored in the editor's frame (y up, 100 x 40 image): anchor (10, 30),
    // triangle (10, 0) (50, 0) (10, 20), circle centre (10, 30).
    QTest::newRow("up anchor ccw")
        << "up" << anchor << "ccw" << QPointF(10, 30) << QPointF(0.1, 0.75)
        << Points {{0, -30}, {40, -30}, {0, -10}} << QPointF(0, 0);
    // The same points as in the row before, listed backwards: the winding changes the order but
    // not the coordinates.
    QTest::newRow("up anchor cw") << "up" << anchor << "cw" << QPointF(10, 30) << QPointF(0.1, 0.75)
                                  << Points {{0, -10}, {40, -30}, {0, -30}} << QPointF(0, 0);
    // With y down, a stored y becomes 40 - y, so the anchor moves to (10, 10) and the triangle to
    // (10, 40) (50, 40) (10, 20); less the anchor, that is (0, 30) (40, 30) (0, 10). The winding
    // is judged on these published numbers, so "ccw" needs them reversed and "cw" takes them as
    // they are.
    QTest::newRow("down anchor ccw")
        << "down" << anchor << "ccw" << QPointF(10, 10) << QPointF(0.1, 0.25)
        << Points {{0, 10}, {40, 30}, {0, 30}} << QPointF(0, 0);
    QTest::newRow("down anchor cw")
        << "down" << anchor << "cw" << QPointF(10, 10) << QPointF(0.1, 0.25)
        << Points {{0, 30}, {40, 30}, {0, 10}} << QPointF(0, 0);
    // The origin is the middle of the image, (50, 20): the corner (10, 0) becomes (-40, -20) and
    // the circle (10, 30) becomes (-40, 10). The anchor is still published from the image's own
    // corner.
    QTest::newRow("up fixed centre ccw")
        << "up" << centre << "ccw" << QPointF(10, 30) << QPointF(0.1, 0.75)
        << Points {{-40, -20}, {0, -20}, {-40, 0}} << QPointF(-40, 10);
    // The corner at (0, 0) is the lower left one of the image, so with y down all that lies above
    // it gets a negative y: the circle's 30 becomes -30. The absolute anchor is measured from the
    // top instead, 40 - 30 = 10.
    QTest::newRow("down fixed corner ccw")
        << "down" << corner << "ccw" << QPointF(10, 10) << QPointF(0.1, 0.25)
        << Points {{10, -20}, {50, 0}, {10, 0}} << QPointF(10, -30);
    QTest::newRow("down fixed corner, no winding given, is cw")
        << "down" << corner << "" << QPointF(10, 10) << QPointF(0.1, 0.25)
        << Points {{10, 0}, {50, 0}, {10, -20}} << QPointF(10, -30);
}

void TestPublishedOutput::frameRules()
{
    QFETCH(QString, yAxis);
    QFETCH(QString, origin);
    QFETCH(QString, orientation);
    QFETCH(QPointF, anchorAbs);
    QFETCH(QPointF, anchorRel);
    QFETCH(Points, hull);
    QFETCH(QPointF, center);

    // The row's name becomes the name of the exporter, its folder, the project and the output, so
    // blanks and commas are taken out and rows don't overwrite each other.
    const QString name
        = QStringLiteral("frame-%1").arg(QTest::currentDataTag()).replace(' ', '-').remove(',');
    writeFrameExporter(name, yAxis, origin, orientation);

    ProjectFileBytes::Body body;
    body.name = QStringLiteral("frame");
    body.image = QStringLiteral("frame.png");
    body.anchor = QPointF(10, 30);
    body.size = QSize(100, 40);
    ProjectFileBytes::Fixture triangle;
    triangle.polygon = QPolygonF({{10, 0}, {50, 0}, {10, 20}});
    ProjectFileBytes::Fixture circle;
    circle.center = QPointF(10, 30);
    circle.radius = 5;
    body.fixtures = {triangle, circle};
    ProjectFileBytes::Project project;
    project.exporter = name;
    project.bodies = {body};

    const QJsonObject published = publish(project, name).value("bodies").toArray().at(0).toObject();
    QCOMPARE(pointOf(published.value("abs")), anchorAbs);
    QCOMPARE(pointOf(published.value("rel")), anchorRel);
    const QJsonArray fixtures = published.value("fixtures").toArray();
    QCOMPARE(fixtures.size(), 2);
    // The hull must match from its first vertex on, while the convex piece below may start at any
    // vertex.
    QCOMPARE(pointsOf(fixtures.at(0).toObject().value("hull").toArray()), hull);
    const QJsonArray pieces = fixtures.at(0).toObject().value("polygons").toArray();
    // A triangle is convex already, so it must come out undivided.
    QCOMPARE(pieces.size(), 1);
    QVERIFY(sameCycle(pointsOf(pieces.at(0).toArray()), hull));
    QCOMPARE(pointOf(fixtures.at(1).toObject().value("center")), center);
    QCOMPARE(fixtures.at(1).toObject().value("radius").toDouble(), 5.0);
}

void TestPublishedOutput::theCoordinateRangesEndsPublishWhole_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPolygonF>("outline");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("notice");

    const double top = 1000000;
    QTest::newRow("at the ends") << QPointF(-top, -top)
                                 << QPolygonF({{-top, -top}, {top, -top}, {-top, top}})
                                 << QPointF(top, top) << top << false;
    // Each value past the range is expected to end at the nearer limit: -infinity and -1e300 at
    // -1000000, 1e200 and 1e300 at 1000000. Both rows then publish the same figures and differ
    // only in the notice.
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("past them") << QPointF(-1e300, -1e155)
                               << QPolygonF({{-infinity, -top}, {1e300, -top}, {-top, 1e200}})
                               << QPointF(1e155, top) << 1e300 << true;
}

// A project at the coordinate range's ends, or a stranger's past them,
// publishes from the command line every coordinate whole, in convex pieces.
void TestPublishedOutput::theCoordinateRangesEndsPublishWhole()
{
    QFETCH(QPointF, anchor);
    QFETCH(QPolygonF, outline);
    QFETCH(QPointF, centre);
    QFETCH(double, radius);
    QFETCH(bool, notice);

    const QString name = QStringLiteral("range-%1").arg(notice ? 1 : 0);
    writeFrameExporter(name, QStringLiteral("up"),
                       QStringLiteral("<origin><type>anchorpoint</type></origin>"),
                       QStringLiteral("ccw"));
    ProjectFileBytes::Body body;
    body.name = QStringLiteral("far");
    body.image = QStringLiteral("frame.png");
    body.anchor = anchor;
    body.size = QSize(100, 40);
    ProjectFileBytes::Fixture triangle;
    triangle.polygon = outline;
    ProjectFileBytes::Fixture circle;
    circle.center = centre;
    circle.radius = radius;
    body.fixtures = {triangle, circle};
    ProjectFileBytes::Project project;
    project.exporter = name;
    project.bodies = {body};
    project.values.insert(QStringLiteral("exportFileName"), name + QStringLiteral(".json"));
    const QString path = m_dir.filePath(name + QStringLiteral(".vwb"));
    QVERIFY(ProjectFileBytes::write(path, project, 5));

    // Runs the program directly and not through publish(), because the exit code and the error
    // output are part of what is checked.
    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 0);
    // The notice must appear for the row past the range and must be missing for the one exactly at
    // its ends, so the limits themselves count as inside.
    QCOMPARE(run.err.contains("NOTICE: Body 1 held a coordinate or radius"), notice);
    const QJsonObject published = parseJson(readAll(m_dir.filePath(name + QStringLiteral(".json"))))
                                      .object()
                                      .value("bodies")
                                      .toArray()
                                      .at(0)
                                      .toObject();
    const double top = 1000000;
    QCOMPARE(pointOf(published.value("abs")), QPointF(-top, -top));
    // Relative to a 100 x 40 image the anchor lies at (-10000, -25000): positions far outside the
    // image are kept as they are.
    QCOMPARE(pointOf(published.value("rel")), QPointF(-top / 100, -top / 40));
    const QJsonArray fixtures = published.value("fixtures").toArray();
    QCOMPARE(fixtures.size(), 2);
    // Less the anchor at (-top, -top), a corner at top comes out at 2 * top. Published coordinates
    // may thus be twice the stored limit and must not be cut again.
    const Points hull {{0, 0}, {2 * top, 0}, {0, 2 * top}};
    QCOMPARE(pointsOf(fixtures.at(0).toObject().value("hull").toArray()), hull);
    const QJsonArray pieces = fixtures.at(0).toObject().value("polygons").toArray();
    QCOMPARE(pieces.size(), 1);
    QVERIFY(sameCycle(pointsOf(pieces.at(0).toArray()), hull));
    QCOMPARE(pointOf(fixtures.at(1).toObject().value("center")), QPointF(2 * top, 2 * top));
    QCOMPARE(fixtures.at(1).toObject().value("radius").toDouble(), top);
}

// One body with the L, the star and the circle, in this order, which the Chipmunk test relies on
// when it picks fixtures by index. The three densities differ, so a density given to the wrong
// fixture changes the mass.
ProjectFileBytes::Project TestPublishedOutput::physicsProject(const QString &exporter) const
{
    ProjectFileBytes::Body body;
    body.name = QStringLiteral("shapes");
    body.image = QStringLiteral("shapes.png");
    body.anchor = QPointF(60, 50);
    body.size = QSize(120, 100);
    ProjectFileBytes::Fixture ell;
    ell.polygon = ellOutline();
    ell.values.insert(QStringLiteral("density"), 2.5f);
    ProjectFileBytes::Fixture star;
    star.polygon = starOutline();
    star.values.insert(QStringLiteral("density"), 0.3f);
    ProjectFileBytes::Fixture circle;
    circle.center = QPointF(100, 80);
    circle.radius = 12;
    circle.values.insert(QStringLiteral("density"), 1.0f);
    body.fixtures = {ell, star, circle};
    ProjectFileBytes::Project project;
    project.exporter = exporter;
    project.values.insert(QStringLiteral("ptm_ratio"), 32.0f);
    project.bodies = {body};
    return project;
}

// Each piece goes through b2PolygonShape::Set, which would weld, drop or
// re-order vertices of a piece that is not convex and counter-clockwise, and
// the body's mass must come out as density times area.
void TestPublishedOutput::box2dLoadsThePublishedShapes()
{
    const QJsonObject root
        = publish(physicsProject(QStringLiteral("box2d-json")), QStringLiteral("box2d"));
    // The ratio is read from the output and then used to turn pixels into metres, as a game
    // loading the file would do: the radius of 12 becomes 12 / 32 = 0.375.
    const double ptm = root.value("ptmRatio").toDouble();
    QCOMPARE(ptm, 32.0);
    const QJsonObject published = root.value("bodies").toArray().at(0).toObject();

    b2World world(b2Vec2(0, -10));
    b2BodyDef definition;
    // Box2D gives a static body no mass, so the mass check below needs a dynamic one.
    definition.type = b2_dynamicBody;
    b2Body *body = world.CreateBody(&definition);
    int pieceCount = 0;
    for (const QJsonValue &fixtureValue : published.value("fixtures").toArray()) {
        const QJsonObject fixture = fixtureValue.toObject();
        b2FixtureDef fixtureDefinition;
        fixtureDefinition.density = float(fixture.value("density").toDouble());
        if (fixture.value("type").toString() == QLatin1String("circle")) {
            const QJsonObject circle = fixture.value("circle").toObject();
            b2CircleShape shape;
            shape.m_p.Set(float(circle.value("x").toDouble() / ptm),
                          float(circle.value("y").toDouble() / ptm));
            shape.m_radius = float(circle.value("radius").toDouble() / ptm);
            // CreateFixture() copies the shape, so pointing at a local variable that ends with
            // this pass of the loop is fine.
            fixtureDefinition.shape = &shape;
            body->CreateFixture(&fixtureDefinition);
            continue;
        }
        for (const QJsonValue &pieceValue : fixture.value("polygons").toArray()) {
            const Points piece = pointsOf(pieceValue.toArray());
            // Checked before Set(), which asserts on these limits and would end the program
            // instead of failing the test.
            QVERIFY(piece.size() >= 3 && piece.size() <= b2_maxPolygonVertices);
            std::vector<b2Vec2> vertices;
            for (const QPointF &point : piece)
                vertices.emplace_back(float(point.x() / ptm), float(point.y() / ptm));
            b2PolygonShape shape;
            shape.Set(vertices.data(), int32(vertices.size()));
            Points accepted;
            // Set() may begin with another vertex than the piece did, so the accepted vertices are
            // scaled back to pixels and compared as a cycle.
            for (int i = 0; i < shape.m_count; ++i)
                accepted.append(QPointF(shape.m_vertices[i].x * ptm, shape.m_vertices[i].y * ptm));
            QVERIFY2(sameCycle(accepted, piece), "Box2D changed a piece");
            fixtureDefinition.shape = &shape;
            body->CreateFixture(&fixtureDefinition);
            ++pieceCount;
        }
    }
    // The L is concave and needs at least two pieces. The star's 24 points make 22 triangles, and
    // a piece of eight vertices covers at most six of them, so it needs at least four.
    QVERIFY(pieceCount >= 2 + 4);

    // Areas are in square pixels, and a square metre holds 32 * 32 = 1024 of them. The L gives 2.5
    // * 2000 = 5000, the star about 839 and the circle about 452, together about 6.14 after the
    // division.
    const double pixelsPerSquareMetre = ptm * ptm;
    const double expected = (2.5 * shoelaceArea(ellOutline()) + 0.3 * shoelaceArea(starOutline())
                             + 1.0 * M_PI * 12 * 12)
        / pixelsPerSquareMetre;
    QVERIFY2(std::abs(body->GetMass() - expected) <= expected * 0.001,
             qPrintable(QStringLiteral("mass %1, expected %2").arg(body->GetMass()).arg(expected)));
}

// Chipmunk 7 takes raw polygons as they are; they must be convex and
// counter-clockwise, so every piece has a positive area and the pieces add
// up to the outline.
void TestPublishedOutput::chipmunkLoadsThePublishedShapes()
{
    const QJsonObject root
        = publish(physicsProject(QStringLiteral("chipmunk-json")), QStringLiteral("chipmunk"));
    const QJsonObject published = root.value("bodies").toArray().at(0).toObject();
    const QJsonArray fixtures = published.value("fixtures").toArray();
    QCOMPARE(fixtures.size(), 3);

    ChipmunkWorld world;
    // Unlike in the Box2D test, nothing is scaled here: the output is compared in pixels.
    const QList<double> outlineAreas {shoelaceArea(ellOutline()), shoelaceArea(starOutline())};
    for (int f = 0; f < 2; ++f) {
        double area = 0;
        for (const QJsonValue &pieceValue : fixtures.at(f).toObject().value("polygons").toArray()) {
            const Points piece = pointsOf(pieceValue.toArray());
            std::vector<cpVect> vertices;
            for (const QPointF &point : piece)
                vertices.push_back(cpv(point.x(), point.y()));
            // The raw variant keeps the vertices as given, whereas cpPolyShapeNew() would build a
            // convex hull around them and hide a wrong piece.
            cpShape *shape = world.add(
                cpPolyShapeNewRaw(world.body, int(vertices.size()), vertices.data(), 0));
            QCOMPARE(cpPolyShapeGetCount(shape), int(piece.size()));
            const double pieceArea = cpAreaForPoly(int(vertices.size()), vertices.data(), 0);
            // Checked for each piece, since a clockwise one would count as negative and could
            // cancel out an overlap in the sum.
            QVERIFY2(pieceArea > 0, "a piece is not counter-clockwise");
            area += pieceArea;
        }
        // Gaps between the pieces would make the sum too small and overlaps too large; a
        // thousandth is allowed for rounding.
        QVERIFY(std::abs(area - outlineAreas.at(f)) <= outlineAreas.at(f) * 0.001);
    }
    const QJsonObject circle = fixtures.at(2).toObject().value("circle").toObject();
    cpShape *shape = world.add(
        cpCircleShapeNew(world.body, circle.value("radius").toDouble(),
                         cpv(circle.value("x").toDouble(), circle.value("y").toDouble())));
    QCOMPARE(cpCircleShapeGetRadius(shape), 12.0);
    // The circle's centre (100, 80) less the anchor (60, 50) gives (40, 30), so the output is
    // relative to the anchor with y up.
    QCOMPARE(cpCircleShapeGetOffset(shape).x, 40.0);
    QCOMPARE(cpCircleShapeGetOffset(shape).y, 30.0);
}

VELTRANE_TEST_GUILESS_MAIN(TestPublishedOutput)
#include "tst_publishedoutput.moc"
