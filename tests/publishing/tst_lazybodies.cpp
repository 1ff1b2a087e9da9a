#include "bodyparts.h"
#include "datafootprint.h"
#include "error.h"
#include "lazybodies.h"
#include "pointlist.h"
#include "renderrequest.h"
#include "templatecopy.h"
#include "templatedatamaker.h"
#include "templateengines.h"
#include "testmain.h"

#include <QBuffer>
#include <QTest>

#include <memory>
#include <new>

namespace {

const int bodyCount = 100;

// How a copy holds its outlines' points: as the program hands them over, or
// as the maps the template sees.
enum class Points { Handed, Maps };

QVariant pointsOf(const QVector<QPointF> &points, Points form)
{
    if (form == Points::Handed)
        return QVariant::fromValue(PointList(points));
    QVariantList maps;
    for (const QPointF &point : points)
        maps << QVariantMap {{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}};
    return maps;
}

// A polygon fixture whose hull and two pieces share corners.
QVariantMap polygonCopy(int i, Points form)
{
    const QPointF a(i, -0.5), b(i + 0.25, 3), c(-1e-7, i / 3.0), d(2.5, 1e21);
    return {{TemplateCopy::values(), QVariantList()},
            {TemplateCopy::hull(), pointsOf({a, b, c, d}, form)},
            {TemplateCopy::polygons(),
             QVariantList {pointsOf({a, b, c}, form), pointsOf({a, c, d}, form)}}};
}

QVariantMap bodyCopy(int i, Points form)
{
    return {{TemplateCopy::name(), QStringLiteral("b%1").arg(i, 3, 10, QLatin1Char('0'))},
            {TemplateCopy::values(), QVariantList()},
            {TemplateCopy::anchorPointRel(), QVariantList {i / 100.0, 0.5}},
            {TemplateCopy::anchorPointAbs(), QVariantList {i, 2}},
            {TemplateCopy::size(), QVariantList {i + 1, 7}},
            {TemplateCopy::fixtures(),
             i % 3 == 1 ? QVariantList() : QVariantList {polygonCopy(i, form)}}};
}

const int heavyCorners = 2000;

// A body whose one outline has many corners: its data takes far more memory.
QVariantMap heavyBodyCopy(int i)
{
    QVector<QPointF> corners;
    for (int corner = 0; corner < heavyCorners; ++corner)
        corners << QPointF(i, corner);
    QVariantMap body = bodyCopy(i, Points::Handed);
    body.insert(
        TemplateCopy::fixtures(),
        QVariantList {QVariantMap {{TemplateCopy::values(), QVariantList()},
                                   {TemplateCopy::hull(), pointsOf(corners, Points::Handed)},
                                   {TemplateCopy::polygons(), QVariantList()}}});
    return body;
}

QVariantMap copyOf(const QVariantList &bodies)
{
    return {{TemplateCopy::globalDefinitions(), QVariantList()},
            {TemplateCopy::globalValues(), QVariantList()},
            {TemplateCopy::bodyDefinitions(), QVariantList()},
            {TemplateCopy::fixtureDefinitions(), QVariantList()},
            {TemplateCopy::bodies(), bodies}};
}

// A damaged body has an anchor that is no number.
void damage(QVariantMap *body)
{
    body->insert(TemplateCopy::anchorPointAbs(), QVariantList {qInf(), 0});
}

// A copy of bodies without parameters; the damaged one, when given, is.
QVariantMap documentCopy(int damaged = -1, Points form = Points::Handed, int count = bodyCount)
{
    QVariantList bodies;
    for (int i = 0; i < count; ++i) {
        QVariantMap body = bodyCopy(i, form);
        if (i == damaged)
            damage(&body);
        bodies << body;
    }
    return copyOf(bodies);
}

// Every body from the first damaged one on is.
QVariantMap copyDamagedFrom(int first)
{
    QVariantList bodies;
    for (int i = 0; i < bodyCount; ++i) {
        QVariantMap body = bodyCopy(i, Points::Handed);
        if (i >= first)
            damage(&body);
        bodies << body;
    }
    return copyOf(bodies);
}

// The bodies as the worker reads them from its request's bytes.
class Request
{
public:
    explicit Request(const QVariantMap &copy, int cutAtEnd = 0,
                     size_t keptBytes = LazyBodies::keptBytesDefault)
    {
        RenderRequest request;
        request.templateFileName = QStringLiteral("t.txt");
        request.data = copy;
        m_bytes = request.encoded();
        m_bytes.chop(cutAtEnd);
        m_device.setBuffer(&m_bytes);
        m_device.open(QIODevice::ReadOnly);
        RenderRequest read;
        if (RenderRequest::decodeFields(&m_device, &read)
            && RenderRequest::decodeHead(&m_device, &read, &m_parts)) {
            m_maker = std::make_unique<TemplateDataMaker>(read.data);
            m_bodies = std::make_unique<LazyBodies>(&m_device, m_parts, *m_maker, keptBytes);
        }
    }

    LazyBodies *bodies() const { return m_bodies.get(); }
    int parts() const { return m_parts.parts(); }
    // What reading cost, for a failed check of it.
    QString partsMadeText() const
    {
        return QStringLiteral("%1 parts made for %2").arg(m_bodies->partsMade()).arg(parts());
    }

private:
    QByteArray m_bytes;
    QBuffer m_device;
    BodyParts m_parts {0, 1};
    std::unique_ptr<TemplateDataMaker> m_maker;
    std::unique_ptr<LazyBodies> m_bodies;
};

// The estimated memory of the data of all bodies of the copy.
size_t footprintOf(const QVariantMap &copy)
{
    size_t footprint = 0;
    const Request whole(copy);
    for (int i = 0; i < bodyCount; ++i)
        footprint += DataFootprint::bytes(whole.bodies()->body(i));
    whole.bodies()->finish();
    return footprint;
}

QVariantHash templateData(const QVariant &bodies)
{
    return {{QStringLiteral("bodies"), bodies},
            {QStringLiteral("global"), QVariantMap {{QStringLiteral("bodies"), bodies}}}};
}

} // namespace

class TestLazyBodies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rendersAsTheWholeData_data();
    void rendersAsTheWholeData();
    void rendersAsTheWholeDataKeepingNoPart_data();
    void rendersAsTheWholeDataKeepingNoPart();
    void aDamagedBodyFailsWhereverItIs_data();
    void aDamagedBodyFailsWhereverItIs();
    void theFirstOfTheDamagedBodiesIsTold();
    void aCutRequestFails();
    void bodiesReadByTheirPlaceAreNotMadeAgain();
    void goingBackMakesNoPartAgain_data();
    void goingBackMakesNoPartAgain();
    void partsAreKeptByTheirMemory();
    void outlinesAreKeptAsTheirPoints();
    void walksOverMoreThanTheBudgetReadTheKeptParts_data();
    void walksOverMoreThanTheBudgetReadTheKeptParts();
    void aPartMadeOverTheBudgetStaysWhileReadOn();
    void loopsMakeOnlyTheBodiesTheirTurnsRead_data();
    void loopsMakeOnlyTheBodiesTheirTurnsRead();

private:
    TemplateEngines m_engines;
};

void TestLazyBodies::initTestCase()
{
    QCOMPARE(m_engines.setUp(), QString());
    QVERIFY(Request(documentCopy()).parts() > 2);
}

void TestLazyBodies::rendersAsTheWholeData_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a loop") << "{% for body in bodies %}{{ body.name }},{% endfor %}";
    QTest::newRow("the loop's record")
        << "{% for body in bodies %}{{ forloop.counter }}{% if forloop.last %}!{% endif %}"
           "{% endfor %}";
    QTest::newRow("reversed") << "{% for body in bodies reversed %}{{ body.name }}{% endfor %}";
    QTest::newRow("through the global map")
        << "{% for body in global.bodies %}{{ body.size.width }} {% endfor %}";
    QTest::newRow("bodies by their place")
        << "{{ bodies.57.name }} {{ bodies.3.anchorPointRel.x }} {{ global.bodies.99.name }}";
    QTest::newRow("back to the first after the last")
        << "{% for body in bodies %}{% endfor %}{{ bodies.0.name }}{{ bodies.99.name }}"
           "{{ bodies.0.name }}";
    QTest::newRow("nested loops")
        << "{% for a in bodies %}{% for b in bodies %}{% if forloop.first and "
           "forloop.parentloop.last %}{{ a.name }}{{ b.name }}{% endif %}{% endfor %}{% endfor %}";
    QTest::newRow("the count") << "{{ bodies|length }}";
    QTest::newRow("sorted by a filter")
        << "{% for body in bodies|dictsort:\"name\" reversed %}{{ body.name }}{% endfor %}";
    QTest::newRow("a slice")
        << "{% for body in bodies|slice:\"95:100\" %}{{ body.name }}{% endfor %}.";
    QTest::newRow("a body as a condition")
        << "{% if bodies.1 %}yes{% endif %}{% if not bodies.1.fixtures %}none{% endif %}";
    QTest::newRow("a body under another name")
        << "{% with bodies.42 as b %}{{ b.name }} {{ b.size.height }}{% endwith %}";
    QTest::newRow("a body printed") << "[{{ bodies.1 }}][{{ bodies|first }}]";
    QTest::newRow("points in loops")
        << "{% for body in bodies %}{% for f in body.fixtures %}{% for p in f.hull %}"
           "{{ p.x }},{{ p.y }};{% endfor %}{% for poly in f.polygons reversed %}"
           "{% for p in poly %}{{ forloop.counter }}{{ p.y }}{% endfor %}{% endfor %}"
           "{% endfor %}{% endfor %}";
    QTest::newRow("points by their place")
        << "{{ bodies.2.fixtures.0.hull.2.x }} {{ bodies.3.fixtures.0.polygons.1.0.y }}";
    QTest::newRow("points printed")
        << "{% for p in bodies.2.fixtures.0.hull %}[{{ p }}]{% endfor %}"
           "[{{ bodies.2.fixtures.0.hull.0 }}][{{ bodies.2.fixtures.0.hull|first }}]";
    QTest::newRow("points and what they lack")
        << "{% for p in bodies.2.fixtures.0.hull %}[{{ p.z }}{{ p.items }}{{ p.size }}]"
           "{% endfor %}";
    QTest::newRow("points through filters")
        << "{% for p in bodies.2.fixtures.0.hull %}{{ p|length }}{{ p.x|floatformat }}"
           "{{ p|dictsort:\"x\" }}{% endfor %}{{ bodies.2.fixtures.0.hull.1|length }}"
           "{% for p in bodies.2.fixtures.0.hull|dictsort:\"y\" %}{{ p.y }}{% endfor %}";
    QTest::newRow("points as conditions and operands")
        << "{% for p in bodies.2.fixtures.0.hull %}{% if p %}t{% endif %}"
           "{% if p.x > 1 %}>{% endif %}{% if p == bodies.2.fixtures.0.hull.0 %}={% endif %}"
           "{% endfor %}";
    QTest::newRow("a point under another name")
        << "{% with bodies.2.fixtures.0.hull.3 as p %}{{ p.x }} {{ p }}{% endwith %}"
           "{% for p in bodies.2.fixtures.0.hull %}{% with p as q %}{{ q.y }}{% endwith %}"
           "{% endfor %}";
    QTest::newRow("points compared read another way")
        << "{% for f in bodies.2.fixtures %}{% if f.hull.0 in f.hull %}in{% endif %}"
           "{% if f.hull|first == f.hull.0 %}first{% endif %}{% if f.hull.1 in f.polygons.0 %}"
           "piece{% endif %}{% if f.hull in f.polygons %}no{% endif %}"
           "{% if f.polygons.0 == f.polygons|first %}pieces{% endif %}"
           "{% for p in f.hull %}{% ifequal p f.hull.0 %}={% else %}-{% endifequal %}"
           "{% with f.hull.0 as q %}{% ifequal p q %}q{% endifequal %}"
           "{% ifnotequal q p %}!{% endifnotequal %}{% endwith %}{% endfor %}{% endfor %}";
    QTest::newRow("fixtures read every way")
        << "{% for b in bodies %}{% for f in b.fixtures %}{{ f.type }}{{ f.isPolygon }}"
           "{{ f.radius }}[{{ f }}]{{ f|length }}{{ f.size }}{{ f.count }}"
           "{% for k, v in f.items %}{{ k }}:{{ v|length }}{% endfor %}{{ f.keys|join:\",\" }}"
           "{% if f %}t{% endif %}{% if f in b.fixtures %}in{% endif %}"
           "{% ifequal f bodies.0.fixtures.0 %}=0{% endifequal %}{% endfor %}"
           "[{{ b.fixtures }}]{{ b.fixtures|first|length }}{% firstof b.fixtures.0 'none' %}"
           "{% with b.fixtures.0 as f %}{{ f.hull|length }}{{ f.polygons.1|last }}{% endwith %}"
           "{% for f in b.fixtures|dictsort:\"type\" %}{{ f.polygons|length }}{% endfor %}"
           "{% ifchanged b.fixtures %}c{% endifchanged %}{% endfor %}";
    QTest::newRow("bodies compared read another way")
        << "{% for b in bodies %}{% ifequal b bodies.0 %}first{% endifequal %}"
           "{% ifnotequal b bodies.1 %}-{% else %}second{% endifnotequal %}"
           "{% if b == bodies|last %}last{% endif %}{% if b in bodies %}{% else %}out{% endif %}"
           "{% endfor %}{% with bodies.5 as b %}{% ifequal b bodies.5 %}5{% endifequal %}"
           "{% if bodies.6 != b %}6{% endif %}{% endwith %}";
    QTest::newRow("a point's items")
        << "{% for p in bodies.2.fixtures.0.hull %}{% for k, v in p.items %}{{ k }}={{ v }}"
           "{% endfor %}{% for k in p %}{{ k }}{% endfor %}{% endfor %}";
}

// Whatever reads the bodies, a template renders over the bodies made a part
// at a time as it does over all of them made at once.
void TestLazyBodies::rendersAsTheWholeData()
{
    QFETCH(QString, text);
    const QVariantMap copy = documentCopy();
    const TemplateEngines::Rendered whole = TemplateEngines::render(
        m_engines.own(), text,
        templateData(TemplateDataMaker::document(documentCopy(-1, Points::Maps))
                         .value(QStringLiteral("bodies"))));
    // Also with the turns of loops rendered apart, reading the bodies on
    // several threads.
    for (Grantlee::Engine *engine : {&m_engines.own(), &m_engines.apart()}) {
        const Request request(copy);
        QVERIFY(request.bodies());
        const TemplateEngines::Rendered lazy
            = TemplateEngines::render(*engine, text, templateData(request.bodies()->items()));
        QCOMPARE(lazy.error, whole.error);
        QCOMPARE(lazy.output, whole.output);
        QVERIFY(!lazy.output.isEmpty());
        request.bodies()->finish();
    }
}

void TestLazyBodies::rendersAsTheWholeDataKeepingNoPart_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("loops over the bodies within a loop over them")
        << "{% for a in bodies|dictsort:\"name\" %}{% for b in bodies reversed %}{{ b.name }}"
           "{% endfor %}{% for b in bodies %}{{ b.size.width }}{% endfor %}{% endfor %}";
    QTest::newRow("a body in the bodies")
        << "{% for b in bodies %}{% if b in bodies %}{{ b.name }}{% endif %}{% endfor %}";
}

// A template going back over bodies that no part of fits the budget: the
// render's threads make and let go of the parts at once, and each body read
// is still its own.
void TestLazyBodies::rendersAsTheWholeDataKeepingNoPart()
{
    QFETCH(QString, text);
    const TemplateEngines::Rendered whole = TemplateEngines::render(
        m_engines.own(), text,
        templateData(TemplateDataMaker::document(documentCopy(-1, Points::Maps))
                         .value(QStringLiteral("bodies"))));
    const Request request(documentCopy(), 0, 0);
    const TemplateEngines::Rendered lazy
        = TemplateEngines::render(m_engines.apart(), text, templateData(request.bodies()->items()));
    QCOMPARE(lazy.error, whole.error);
    QCOMPARE(lazy.output, whole.output);
    request.bodies()->finish();
}

void TestLazyBodies::aDamagedBodyFailsWhereverItIs_data()
{
    QTest::addColumn<int>("damaged");
    QTest::addColumn<QString>("text");
    QTest::newRow("in the first part, read") << 0 << "{{ bodies.0.name }}";
    QTest::newRow("in the last part, never read") << bodyCount - 1 << "{{ bodies.0.name }}";
    QTest::newRow("in the middle, read in a loop")
        << bodyCount / 2 << "{% for body in bodies %}{{ body.anchorPointAbs.x }}{% endfor %}";
    QTest::newRow("in the middle, under a template that does not parse")
        << bodyCount / 2 << "{% for body in bodies %}{{ body.name }}{% endfor %}{% nosuchtag %}";
}

// The body's own reason, as when the data was made before the render.
void TestLazyBodies::aDamagedBodyFailsWhereverItIs()
{
    QFETCH(int, damaged);
    QFETCH(QString, text);
    for (Grantlee::Engine *engine : {&m_engines.own(), &m_engines.apart()}) {
        const Request request(documentCopy(damaged));
        QVERIFY(request.bodies());
        TemplateEngines::render(*engine, text, templateData(request.bodies()->items()));
        try {
            request.bodies()->finish();
            QFAIL("the damaged body went through");
        } catch (const Error &error) {
            QVERIFY2(error.message().startsWith(
                         QStringLiteral("Body \"b%1\"").arg(damaged, 3, 10, QLatin1Char('0'))),
                     qPrintable(error.message()));
        }
    }
}

// The parts the template did not reach are checked on several threads; the
// body told is still the first damaged one, as if they were checked in
// order, on every run.
void TestLazyBodies::theFirstOfTheDamagedBodiesIsTold()
{
    const int firstDamaged = bodyCount / 3;
    for (int run = 0; run < 20; ++run) {
        const Request request(copyDamagedFrom(firstDamaged));
        QVERIFY(request.bodies());
        QVERIFY(!request.bodies()->body(0).isEmpty());
        try {
            request.bodies()->finish();
            QFAIL("the damaged bodies went through");
        } catch (const Error &error) {
            QVERIFY2(error.message().startsWith(
                         QStringLiteral("Body \"b%1\"").arg(firstDamaged, 3, 10, QLatin1Char('0'))),
                     qPrintable(error.message()));
        }
    }
}

// A part or the end missing is no whole request, however much the template
// read.
void TestLazyBodies::aCutRequestFails()
{
    for (int cut : {1, 4, 5}) {
        const Request request(documentCopy(), cut);
        QVERIFY(request.bodies());
        QVERIFY(!request.bodies()->body(0).isEmpty());
        try {
            request.bodies()->finish();
            QFAIL(qPrintable(QStringLiteral("cut by %1 went through").arg(cut)));
        } catch (const Error &error) {
            QCOMPARE(error.message(), QString::fromLatin1(RenderRequest::cutReason));
        }
    }
}

// A loop that reads a few bodies by their place on every turn makes each
// part about once, not once a turn: read again, those bodies are kept.
void TestLazyBodies::bodiesReadByTheirPlaceAreNotMadeAgain()
{
    const QString text = QStringLiteral(
        "{% for b in bodies %}{{ bodies.0.name }}{{ bodies.40.name }}{{ bodies.99.name }}"
        "{{ b.name }}{% endfor %}{% for b in bodies reversed %}{{ b.name }}"
        "{{ bodies.50.name }}{% endfor %}");
    for (Grantlee::Engine *engine : {&m_engines.own(), &m_engines.apart()}) {
        const Request request(documentCopy());
        QVERIFY(request.bodies());
        const TemplateEngines::Rendered rendered
            = TemplateEngines::render(*engine, text, templateData(request.bodies()->items()));
        QCOMPARE(rendered.error, QString());
        QVERIFY2(rendered.output.startsWith(QStringLiteral("<b000><b040><b099><b000><b000><b040>")),
                 qPrintable(rendered.output.left(80)));
        request.bodies()->finish();
        // Each part in order and once more for each loop, or read aside.
        QVERIFY2(request.bodies()->partsMade() <= 4 * request.parts(),
                 qPrintable(QString::number(request.bodies()->partsMade())));
    }
}

void TestLazyBodies::goingBackMakesNoPartAgain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bodies");
    // At most so many times each part is made.
    QTest::addColumn<int>("makings");
    QTest::newRow("a body in the bodies")
        << "{% for b in bodies %}{% if b in bodies %}I{% endif %}{% endfor %}" << 500 << 1;
    QTest::newRow("a body under another name in the bodies")
        << "{% for b in bodies %}{% with b as x %}{% if x in bodies %}I{% endif %}{% endwith %}"
           "{% endfor %}"
        << 500 << 1;
    QTest::newRow("the bodies against the last")
        << "{% for b in bodies reversed %}{% for c in bodies %}{% if b == c %}={% endif %}"
           "{% endfor %}{% endfor %}"
        << 300 << 1;
    // The inner loop's first pass goes on in order, keeping the parts.
    QTest::newRow("a loop over the bodies within another")
        << "{% for a in bodies %}{% for b in bodies %}{% ifequal a b %}={% endifequal %}"
           "{% endfor %}{% endfor %}"
        << 300 << 1;
    QTest::newRow("the bodies walked twice")
        << "{% for b in bodies %}{{ b.name }}{% endfor %}{% for b in bodies %}{{ b.name }}"
           "{% endfor %}"
        << 500 << 1;
}

// A template that goes back over every body compares and reads the parts it
// made before, while they fit within the budget: none is made again for
// each turn.
void TestLazyBodies::goingBackMakesNoPartAgain()
{
    QFETCH(QString, text);
    QFETCH(int, bodies);
    QFETCH(int, makings);
    for (Grantlee::Engine *engine : {&m_engines.own(), &m_engines.apart()}) {
        const Request request(documentCopy(-1, Points::Handed, bodies));
        QVERIFY(request.bodies());
        const TemplateEngines::Rendered rendered
            = TemplateEngines::render(*engine, text, templateData(request.bodies()->items()));
        QCOMPARE(rendered.error, QString());
        QVERIFY(!rendered.output.isEmpty());
        request.bodies()->finish();
        QVERIFY2(request.bodies()->partsMade() <= makings * request.parts(),
                 qPrintable(request.partsMadeText()));
    }
}

// The parts a template goes back to are kept by what their data takes, not
// by their count: the same budget keeps every part of light bodies and few
// of heavy ones, which are then made again as the template reads them again.
void TestLazyBodies::partsAreKeptByTheirMemory()
{
    const QString text
        = QStringLiteral("{% for b in bodies %}{{ bodies.0.name }}{{ b.name }}{% endfor %}"
                         "{% for b in bodies %}{{ b.name }}"
                         "{% endfor %}{% for b in bodies %}{{ b.name }}{% endfor %}");
    const size_t budget = 1024 * 1024;
    QVariantList light;
    QVariantList heavy;
    for (int i = 0; i < bodyCount; ++i) {
        light << bodyCopy(i, Points::Handed);
        heavy << heavyBodyCopy(i);
    }
    const auto partsMade = [&](const QVariantList &bodies, int *parts) {
        const Request request(copyOf(bodies), 0, budget);
        const TemplateEngines::Rendered rendered = TemplateEngines::render(
            m_engines.own(), text, templateData(request.bodies()->items()));
        request.bodies()->finish();
        *parts = request.parts();
        return rendered.error.isEmpty() ? request.bodies()->partsMade() : -1;
    };
    int lightParts = 0;
    const int lightMade = partsMade(light, &lightParts);
    QCOMPARE(lightMade, lightParts);
    int heavyParts = 0;
    const int heavyMade = partsMade(heavy, &heavyParts);
    QCOMPARE(heavyParts, lightParts);
    QVERIFY2(heavyMade > heavyParts, qPrintable(QString::number(heavyMade)));
}

// Long outlines are kept as their points, not a value for each: a budget
// that holds the points of every body, and not a value for each, keeps the
// parts a template goes back to.
void TestLazyBodies::outlinesAreKeptAsTheirPoints()
{
    const QString text = QStringLiteral(
        "{% for a in bodies %}{% for b in bodies %}{{ b.name }}{% endfor %}{% endfor %}"
        "{% for b in bodies %}{{ b.fixtures.0.hull|length }},{% endfor %}");
    const size_t cornerBytes = 24;
    const size_t budget = bodyCount * heavyCorners * cornerBytes;
    QVariantList heavy;
    for (int i = 0; i < bodyCount; ++i)
        heavy << heavyBodyCopy(i);
    const Request request(copyOf(heavy), 0, budget);
    const TemplateEngines::Rendered rendered
        = TemplateEngines::render(m_engines.apart(), text, templateData(request.bodies()->items()));
    request.bodies()->finish();
    QCOMPARE(rendered.error, QString());
    QCOMPARE(rendered.output.count(QStringLiteral("<%1>,").arg(heavyCorners)), bodyCount);
    // Those behind when it first goes back, let go as a template in order
    // lets them go, are made once more.
    QVERIFY2(request.bodies()->partsMade() <= 2 * request.parts(),
             qPrintable(request.partsMadeText()));
}

void TestLazyBodies::walksOverMoreThanTheBudgetReadTheKeptParts_data()
{
    QTest::addColumn<QString>("inner");
    QTest::newRow("each walk in order") << "{% for b in bodies %}{{ b.name }}{% endfor %}";
    QTest::newRow("back and forth") << "{% for b in bodies reversed %}{{ b.name }}{% endfor %}"
                                       "{% for b in bodies %}{{ b.name }}{% endfor %}";
}

// A template that walks over bodies whose data exceeds the budget again and
// again reads the parts the budget keeps on each walk: the parts made on a
// walk and read on it only go first, not those that each walk reads again.
void TestLazyBodies::walksOverMoreThanTheBudgetReadTheKeptParts()
{
    QFETCH(QString, inner);
    const int walks = 10;
    QVariantList bodies;
    for (int i = 0; i < bodyCount; ++i)
        bodies << heavyBodyCopy(i);
    const QVariantMap copy = copyOf(bodies);
    // Room for about half the parts.
    const size_t budget = footprintOf(copy) / 2;
    const QString text = QStringLiteral("{% for a in bodies %}{% if forloop.counter <= %1 %}%2"
                                        "{% endif %}{% endfor %}")
                             .arg(walks)
                             .arg(inner);
    const Request request(copy, 0, budget);
    const TemplateEngines::Rendered rendered
        = TemplateEngines::render(m_engines.own(), text, templateData(request.bodies()->items()));
    QCOMPARE(rendered.error, QString());
    request.bodies()->finish();
    // Every part once, then on each walk about those the budget leaves out,
    // which the parts around the one being read share: not all of them.
    const int parts = request.parts();
    const int walked = walks * (inner.count(QStringLiteral("{% for")));
    QVERIFY2(request.bodies()->partsMade() <= parts + walked * parts * 2 / 3,
             qPrintable(QStringLiteral("%1 parts made for %2 over %3 walks")
                            .arg(request.bodies()->partsMade())
                            .arg(parts)
                            .arg(walked)));
}

// Over the budget, a template that reads bodies by their place between the
// bodies of a loop reads on in the part it made last: that part stays while
// it is the one read aside last, rather than going first as the part read
// fewest times and being made again for its next bodies.
void TestLazyBodies::aPartMadeOverTheBudgetStaysWhileReadOn()
{
    QVariantList bodies;
    for (int i = 0; i < bodyCount; ++i)
        bodies << heavyBodyCopy(i);
    const QString text
        = QStringLiteral("{% if bodies.8 in bodies %}{% endif %}"
                         "{% for b in bodies reversed %}{{ b.name }}{% endfor %}"
                         "{% for b in bodies %}{{ bodies.64.name }}{{ bodies.5.name }}"
                         "{{ b.name }}{% endfor %}");
    const QVariantMap copy = copyOf(bodies);
    // Room for about half the parts.
    const Request request(copy, 0, footprintOf(copy) / 2);
    const TemplateEngines::Rendered rendered
        = TemplateEngines::render(m_engines.own(), text, templateData(request.bodies()->items()));
    QCOMPARE(rendered.error, QString());
    request.bodies()->finish();
    // Each part once for each loop, and once more at most.
    QVERIFY2(request.bodies()->partsMade() <= 3 * request.parts(),
             qPrintable(request.partsMadeText()));
}

void TestLazyBodies::loopsMakeOnlyTheBodiesTheirTurnsRead_data()
{
    QTest::addColumn<QString>("text");
    // At most so many parts made for each turn of the outer loop, besides
    // each part once.
    QTest::addColumn<int>("perOuterTurn");
    QTest::newRow("neither loop reads its body")
        << "{% for a in bodies %}{% for b in bodies %}{{ forloop.counter }}{% endfor %}"
           "{% endfor %}"
        << 0;
    QTest::newRow("the inner loop reads the outer body only")
        << "{% for a in bodies %}{% for b in bodies %}{{ a.name }}{% endfor %}{% endfor %}" << 1;
    QTest::newRow("the inner loop filters the outer body")
        << "{% for a in bodies %}{% for b in bodies %}{{ a.name|upper|cut:\"A\" }}{% endfor %}"
           "{% endfor %}"
        << 1;
    QTest::newRow("the inner loop reads its body, filtered, on one turn")
        << "{% for a in bodies %}{% for b in bodies %}{% if forloop.first %}{{ b.name|lower }}"
           "{% endif %}{% endfor %}{% endfor %}"
        << 1;
    QTest::newRow("the inner loop reads its body on one turn")
        << "{% for a in bodies %}{% for b in bodies %}{% if forloop.first %}{{ b.name }}"
           "{% endif %}{% endfor %}{% endfor %}"
        << 1;
}

// Nothing kept (a budget of nothing): a loop whose turns do not read their
// body makes none of the parts; a loop over all bodies within another would
// otherwise make every part on every outer turn.
void TestLazyBodies::loopsMakeOnlyTheBodiesTheirTurnsRead()
{
    QFETCH(QString, text);
    QFETCH(int, perOuterTurn);
    const int bodies = 100;
    for (Grantlee::Engine *engine : {&m_engines.own(), &m_engines.apart()}) {
        const Request request(documentCopy(-1, Points::Handed, bodies), 0, 0);
        QVERIFY(request.bodies());
        const TemplateEngines::Rendered rendered
            = TemplateEngines::render(*engine, text, templateData(request.bodies()->items()));
        QCOMPARE(rendered.error, QString());
        request.bodies()->finish();
        QVERIFY2(request.bodies()->partsMade() <= request.parts() + perOuterTurn * bodies,
                 qPrintable(request.partsMadeText()));
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestLazyBodies)
#include "tst_lazybodies.moc"
