#include "bodyparts.h"
#include "error.h"
#include "lazybodies.h"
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

QVariantMap bodyCopy(int i)
{
    return {{TemplateCopy::name(), QStringLiteral("b%1").arg(i, 3, 10, QLatin1Char('0'))},
            {TemplateCopy::values(), QVariantList()},
            {TemplateCopy::anchorPointRel(), QVariantList {i / 100.0, 0.5}},
            {TemplateCopy::anchorPointAbs(), QVariantList {i, 2}},
            {TemplateCopy::size(), QVariantList {i + 1, 7}},
            {TemplateCopy::fixtures(), QVariantList()}};
}

// A copy of bodies without parameters; the first damaged one, when given,
// has an anchor that is no number.
QVariantMap documentCopy(int damaged = -1)
{
    QVariantList bodies;
    for (int i = 0; i < bodyCount; ++i) {
        QVariantMap body = bodyCopy(i);
        if (i == damaged)
            body.insert(TemplateCopy::anchorPointAbs(), QVariantList {qInf(), 0});
        bodies << body;
    }
    return {{TemplateCopy::globalDefinitions(), QVariantList()},
            {TemplateCopy::globalValues(), QVariantList()},
            {TemplateCopy::bodyDefinitions(), QVariantList()},
            {TemplateCopy::fixtureDefinitions(), QVariantList()},
            {TemplateCopy::bodies(), bodies}};
}

// The bodies as the worker reads them from its request's bytes.
class Request
{
public:
    explicit Request(const QVariantMap &copy, int cutAtEnd = 0)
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
            m_bodies = std::make_unique<LazyBodies>(&m_device, m_parts, *m_maker);
        }
    }

    LazyBodies *bodies() const { return m_bodies.get(); }
    int parts() const { return m_parts.parts(); }

private:
    QByteArray m_bytes;
    QBuffer m_device;
    BodyParts m_parts {0, 1};
    std::unique_ptr<TemplateDataMaker> m_maker;
    std::unique_ptr<LazyBodies> m_bodies;
};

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
    void aDamagedBodyFailsWhereverItIs_data();
    void aDamagedBodyFailsWhereverItIs();
    void aCutRequestFails();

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
}

// Whatever reads the bodies, a template renders over the bodies made a part
// at a time as it does over all of them made at once.
void TestLazyBodies::rendersAsTheWholeData()
{
    QFETCH(QString, text);
    const QVariantMap copy = documentCopy();
    const TemplateEngines::Rendered whole = TemplateEngines::render(
        m_engines.own(), text,
        templateData(TemplateDataMaker::document(copy).value(QStringLiteral("bodies"))));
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
            QVERIFY2(error.message().startsWith(QStringLiteral("Body \"b%1\"")
                                                    .arg(damaged, 3, 10, QLatin1Char('0'))),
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

VELTRANE_TEST_GUILESS_MAIN(TestLazyBodies)
#include "tst_lazybodies.moc"
