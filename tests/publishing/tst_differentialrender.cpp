#include "casechoices.h"
#include "differentialrender.h"
#include "rendercase.h"
#include "testmain.h"

#include <QTest>

#include <memory>

namespace {

// Generated cases, each published twice; a fuzzer of its own goes further.
const int generatedCases = 40;
const int generatedRuns = 2;
// The cases of faults that showed only now and then.
const int faultRuns = 4;

QByteArray literalCase(const QByteArray &project, const QByteArray &rendered,
                       const QByteArray &others = QByteArray())
{
    return "bodies " + project + "\n=== t.txt\n" + rendered + others;
}

const QByteArray parentBlock = "\n=== base.txt\n{% block c %}x{% endblock %}";
const QByteArray superInLoop
    = "{% extends \"base.txt\" %}{% block c %}{% for b in bodies %}[{{ block.super }}]{% endfor %}"
      "{% endblock %}";
const QByteArray countingInclude
    = "\n=== inc.txt\n{% load countlib %}{% for b in bodies %}{{ b.name|countup }} {% endfor %}";

} // namespace

class TestDifferentialRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void publishesWhatThePlainRenderMeans_data();
    void publishesWhatThePlainRenderMeans();

private:
    std::unique_ptr<DifferentialRender> m_render;
};

void TestDifferentialRender::initTestCase()
{
    m_render = std::make_unique<DifferentialRender>(QStringLiteral(COUNT_LIBRARY));
    QCOMPARE(m_render->setUpFailure(), QString());
}

void TestDifferentialRender::publishesWhatThePlainRenderMeans_data()
{
    QTest::addColumn<QByteArray>("caseText");
    QTest::addColumn<int>("runs");
    // The parent block inside the bodies' loop.
    for (const char *project : {"64 mixed", "2 mixed", "2000 none"})
        QTest::addRow("block.super in the loop, %s", project)
            << literalCase(project, superInLoop, parentBlock) << faultRuns;
    // A point or a body against itself read another way.
    const QByteArray inFixtures = "{% for b in bodies %}{% for f in b.fixtures %}%1{% endfor %}"
                                  "{% endfor %}";
    const struct
    {
        const char *name;
        QByteArray text;
    } comparisons[] = {
        {"a point in its hull",
         QByteArray(inFixtures).replace("%1", "{% if f.hull.0 in f.hull %}y{% else %}n{% endif %}")},
        {"the body and the first by index",
         "{% for b in bodies %}{% ifequal b bodies.0 %}={% endifequal %}"
         "{% ifnotequal b bodies.0 %}!{% endifnotequal %}{% endfor %}"},
        {"each point and the first",
         QByteArray(inFixtures).replace("%1", "{% for p in f.hull %}{% ifequal p f.hull.0 %}={% "
                                              "else %}!{% endifequal %}{% endfor %}")},
        {"first by filter and by index",
         QByteArray(inFixtures)
             .replace("%1", "{% if f.hull|first == f.hull.0 %}y{% else %}n{% endif %}")},
        {"a point under another name",
         QByteArray(inFixtures)
             .replace("%1", "{% with f.hull.0 as q %}{% for p in f.hull %}{% ifequal p q %}={% "
                            "else %}!{% endifequal %}{% endfor %}{% endwith %}")},
    };
    for (const auto &comparison : comparisons)
        QTest::newRow(comparison.name) << literalCase("33 mixed", comparison.text) << faultRuns;
    // The exporter's own library, loaded at any depth.
    QTest::newRow("a library loaded by an included template")
        << literalCase("64 mixed", "{% include \"inc.txt\" %}", countingInclude) << faultRuns;
    QTest::newRow("a library loaded by an extended template")
        << literalCase("64 mixed",
                       "{% extends \"base.txt\" %}{% block c %}{{ bodies|length }}{% endblock %}",
                       "\n=== base.txt\n{% load countlib %}{% block c %}{% endblock %}"
                       "{% for b in bodies %}{{ b.name|countup }} {% endfor %}")
        << faultRuns;
    QTest::newRow("a library loaded by the rendered template")
        << literalCase("64 mixed",
                       "{% load countlib %}{% for b in bodies %}{{ b.name|countup }} {% endfor %}")
        << faultRuns;
    // Fixed bodies by index inside the bodies' loop: the same text, whatever
    // it costs.
    QByteArray indexes;
    for (int index : {0, 64, 128, 16, 17, 150, 3, 80, 199, 33, 100, 47})
        indexes += "{{ bodies." + QByteArray::number(index) + ".name }}";
    QTest::newRow("fixed bodies by index in the loop")
        << literalCase("200 none unicode", "{% for b in bodies %}" + indexes + "{% endfor %}") << 1;

    // Going back over every body, as an exporter's template would.
    QTest::newRow("a body in the bodies")
        << literalCase("2000 mixed", "{% for b in bodies %}{% if b in bodies %}I{% endif %}"
                                     "{% endfor %}")
        << 1;
    QTest::newRow("a body under another name in the bodies")
        << literalCase("2000 mixed", "{% for b in bodies %}{% with b as x %}{% if x in bodies %}"
                                     "I{% endif %}{% endwith %}{% endfor %}")
        << 1;
    // Two first corners 5e-13 apart, which Qt's point equality takes as one:
    // every comparison the engine's tags make sees them apart.
    const QByteArray eachFirstCorner
        = "{% for b in bodies %}{{ forloop.counter }}|%1{% endfor %}";
    const struct
    {
        const char *name;
        QByteArray text;
    } nudged[] = {
        {"ifchanged of a point",
         QByteArray(eachFirstCorner)
             .replace("%1", "{% ifchanged b.fixtures.0.hull.0 %}c{% endifchanged %}")},
        {"ifchanged of a point, else",
         QByteArray(eachFirstCorner)
             .replace("%1", "{% ifchanged b.fixtures.0.hull.0 b.fixtures|length %}c"
                            "{% else %}e{% endifchanged %}")},
        {"ifchanged of a point by a filter",
         "{% for b in bodies %}{% ifchanged b.fixtures.0.hull|first %}c{% endifchanged %}"
         "{% ifchanged b.fixtures.0.hull %}h{% else %}s{% endifchanged %}{% endfor %}"},
        {"ifchanged of its text, in loops",
         "{% for b in bodies %}{% for p in b.fixtures.0.hull %}{% ifchanged %}{{ p.x }}"
         "{% else %}-{% endifchanged %}{% ifchanged p.y %}{{ ifchanged.firstloop }}"
         "{% endifchanged %}{% endfor %}{% ifchanged nothing %}n{% else %}m{% endifchanged %}"
         "{% endfor %}{% ifchanged bodies.0 %}0{% endifchanged %}"},
        {"regroup by a point",
         "{% regroup bodies by fixtures.0.hull.0 as g %}{% for x in g %}[{{ x.grouper }}"
         "{% for y in x.list %}{{ y.name }}{% endfor %}]{% endfor %}"
         "{% for b in bodies %}{% regroup b.fixtures.0.hull by x as h %}{% for x in h %}"
         "({{ x.grouper }}:{{ x.list|length }}){% endfor %}{% endfor %}"},
        {"dictsort by a point",
         "{% for b in bodies|dictsort:\"fixtures.0.hull.0\" %}{{ b.name }}{% endfor %}"
         "{% for b in bodies|dictsort:\"fixtures.0.hull.0.x\" %}{{ b.name }}{% endfor %}"
         "{% for b in bodies %}{% for p in b.fixtures.0.hull|dictsort:\"x\" %}{{ p.x }},"
         "{% endfor %}{% endfor %}"},
    };
    for (const auto &comparison : nudged)
        QTest::newRow(comparison.name) << literalCase("3 nudged", comparison.text) << faultRuns;

    for (int seed = 1; seed <= generatedCases; ++seed) {
        CaseChoices choices = CaseChoices::seeded(quint32(seed));
        QTest::addRow("generated %d", seed) << RenderCase::generated(choices).text() << generatedRuns;
    }
}

// Byte for byte and run after run, whatever the template; every case
// renders, lest the comparison be of two failures.
void TestDifferentialRender::publishesWhatThePlainRenderMeans()
{
    QFETCH(QByteArray, caseText);
    QFETCH(int, runs);
    const std::optional<RenderCase> renderCase = RenderCase::parse(caseText);
    QVERIFY(renderCase);
    const DifferentialRender::Comparison comparison = m_render->compare(*renderCase, runs);
    QVERIFY2(comparison.differences.isEmpty(), qPrintable(comparison.differences));
    QVERIFY2(comparison.plainError.isEmpty(),
             qPrintable(comparison.plainError + QStringLiteral("\n") + caseText));
}

VELTRANE_TEST_GUILESS_MAIN(TestDifferentialRender)
#include "tst_differentialrender.moc"
