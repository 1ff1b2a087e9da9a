#include "casechoices.h"
#include "differentialrender.h"
#include "rendercase.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    void filterThatWouldEndTheWorkerSaysWhichAndWhy_data();
    void filterThatWouldEndTheWorkerSaysWhichAndWhy();
    void librariesOfScriptsLoadAsInThePlainRender_data();
    void librariesOfScriptsLoadAsInThePlainRender();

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

    // Points less than a pixel or 1e-12 apart (CaseProject's squares),
    // compared, printed and read every way, on the loop's threads and off.
    const QByteArray eachCorner = "{% for b in bodies %}{% for f in b.fixtures %}{% for p in f.hull %}"
                                  "%1{% endfor %}{% endfor %}{% endfor %}";
    const struct
    {
        const char *name;
        QByteArray text;
    } points[] = {
        {"near corners compared",
         "{% for b in bodies %}{% if b.fixtures.0.hull.0 == bodies.9.fixtures.0.hull.0 %}={% else %}"
         "!{% endif %}{% ifequal b.fixtures.0.hull.1 bodies.5.fixtures.0.hull.1 %}e{% endifequal %}"
         "{% if bodies.13.fixtures.0.hull.2 in b.fixtures.0.hull %}i{% endif %}{% endfor %}"},
        {"corners printed",
         QByteArray(eachCorner).replace("%1", "{{ p.x }},{{ p.y }};{{ p.x|floatformat:3 }},"
                                              "{{ p.y|floatformat }},{{ p.y|stringformat:\"%1\" }}|")},
        {"corners read every way",
         QByteArray(eachCorner).replace("%1", "{{ p }}{{ p.0 }}{{ p.1 }}{{ p|first }}{{ p|last }}"
                                              "{{ p|length }}{% if p.x < p.y %}<{% endif %}|")},
        {"corners and names escaped through the stream",
         "{% for b in bodies %}{{ b.name|escape }}{{ b.name|force_escape|linebreaksbr }}"
         "{{ b.fixtures.0.hull.0|force_escape }}{{ b.fixtures.0.hull.0.x|floatformat:2|escape }}"
         "{% endfor %}"},
    };
    for (const auto &point : points) {
        for (const char *project : {"33 mixed unicode", "2000 mixed unicode"})
            QTest::addRow("%s, %s", point.name, project) << literalCase(project, point.text) << 1;
    }
    // The filters the worker guards, where they filter as the engine does.
    QTest::newRow("guarded filters on what they take")
        << literalCase("33 mixed",
                       "{{ 6|divisibleby:3 }}{{ 7|divisibleby:2|default:\"-\" }}{% for b in bodies %}"
                       "{{ b.size.width|divisibleby:b.size.height }}{{ b.size.width|get_digit:1 }}"
                       "{{ forloop.counter|get_digit:0|length }}{% endfor %}")
        << 1;

    // The length of an outline, which the worker counts where it holds it,
    // and of what else a path reaches; the same read through the length of
    // a library the exporter loads.
    const QByteArray outlineLengths
        = "{% for b in bodies %}{% for f in b.fixtures %}{{ f.hull|length }},"
          "{{ f.polygons|length }};{% if f.polygons|length > 2 %}m{% endif %}"
          "{{ f.polygons.0|length }}{{ f.radius|length }}{{ f.type|length }}{% endfor %}"
          "{{ b.fixtures.0.polygons|length }}{{ b.fixtures.1.hull|length }}"
          "{{ b.fixtures|length }}{{ b.fixtures.0.hull|length|add:1 }}|{% endfor %}"
          "{{ bodies.0.fixtures.0.polygons|length }}";
    for (const char *project : {"24 long", "33 mixed"}) {
        QTest::addRow("outlines counted, %s", project)
            << literalCase(project, outlineLengths) << 2;
        QTest::addRow("outlines counted by the exporter's length, %s", project)
            << literalCase(project, "{% load countlib %}" + outlineLengths) << 2;
    }
    // Going back over every body, as an exporter's template would.
    QTest::newRow("a body in the bodies")
        << literalCase("2000 mixed", "{% for b in bodies %}{% if b in bodies %}I{% endif %}"
                                     "{% endfor %}")
        << 1;
    QTest::newRow("a body under another name in the bodies")
        << literalCase("2000 mixed", "{% for b in bodies %}{% with b as x %}{% if x in bodies %}"
                                     "I{% endif %}{% endwith %}{% endfor %}")
        << 1;
    // A with within the bodies' loop, whose turns it leaves free to render
    // apart: its name read over a loop's of the same name, within another
    // with, filtered, beside the loops' counters, and in a template the loop
    // reaches.
    const struct
    {
        const char *name;
        QByteArray text;
        QByteArray others;
    } withs[] = {
        {"a with shadowing the loop's names",
         "{% for b in bodies %}{% with b.fixtures.0 as b %}{% for p in b.hull %}"
         "{% with p.x as p %}{{ p }},{% endwith %}{{ p.y }};{% endfor %}{% endwith %}"
         "{{ b.name }}|{% endfor %}",
         ""},
        {"a with of a filtered value within a with",
         "{% for b in bodies %}{% with b.name|upper as n %}{% with b.fixtures.0.hull.0 as p %}"
         "{{ n }}{{ p }}{{ p.x|floatformat:3 }}{% if p in b.fixtures.0.hull %}i{% endif %}"
         "{% endwith %}{{ n|length }}{% endwith %}{% endfor %}",
         ""},
        {"the loops' counters inside withs",
         "{% for b in bodies %}{% with b.fixtures as fs %}{{ forloop.counter }}{% for f in fs %}"
         "{% with f.hull|length as n %}{{ n }}{{ forloop.counter0 }}{{ forloop.last }}"
         "{% endwith %}{% endfor %}{{ forloop.revcounter }}{% endwith %}{% endfor %}",
         ""},
        {"a with in an included template",
         "{% for b in bodies %}{% include \"inc.txt\" %}{% endfor %}",
         "\n=== inc.txt\n{% with b.name as n %}{{ n }}{% for f in b.fixtures %}{% with f as b %}"
         "{{ b.hull|length }}{% endwith %}{% endfor %}{{ b.size.width }}{% endwith %}"},
        {"a with around a block",
         "{% extends \"base.txt\" %}{% block c %}{{ x.name|upper }}{{ block.super }}{% endblock %}",
         "\n=== base.txt\n{% for b in bodies %}{% with b as x %}{% block c %}{{ x.name }}"
         "{% endblock %}{% endwith %}{% endfor %}"},
    };
    for (const auto &with : withs) {
        for (const char *project : {"33 mixed unicode", "300 mixed"})
            QTest::addRow("%s, %s", with.name, project)
                << literalCase(project, with.text, with.others) << 2;
    }
    // Cycles within the bodies' loop, whose turns they keep on one thread:
    // the bodies' values, a point and filtered ones, named and reused after
    // the loop, in loops within, and in a template included within a loop
    // over no more bodies than the engine's own cycle renders there.
    const struct
    {
        const char *name;
        const char *project;
        QByteArray text;
        QByteArray others;
    } cycles[] = {
        {"cycles of the bodies' values", "33 mixed unicode",
         "{% for b in bodies %}{% cycle b.name '-' b.fixtures.0.hull.0 b.size.width|floatformat:2 "
         "as c %}{{ c }}{% for f in b.fixtures %}{% cycle f.density 'x' %}{% endfor %};{% endfor %}"
         "{% cycle c %}",
         ""},
        {"cycles of the bodies' values", "300 mixed",
         "{% for b in bodies %}{% cycle b.name b.fixtures|length forloop.counter as c %}{{ c }}"
         "{% endfor %}{% cycle c %}",
         ""},
        {"a cycle included within the loop", "4 mixed",
         "{% for b in bodies %}{% include \"inc.txt\" %}{% endfor %}",
         "\n=== inc.txt\n{% cycle b.name '-' %}{% for f in b.fixtures %}{% cycle f.type 'x' as t %}"
         "{{ t }}{% endfor %}"},
    };
    for (const auto &cycle : cycles)
        QTest::addRow("%s, %s", cycle.name, cycle.project)
            << literalCase(cycle.project, cycle.text, cycle.others) << 2;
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

void TestDifferentialRender::filterThatWouldEndTheWorkerSaysWhichAndWhy_data()
{
    QTest::addColumn<QByteArray>("caseText");
    QTest::addColumn<QString>("reason");
    QTest::newRow("divisibleby by 0")
        << literalCase("2 mixed", "a\nb\n{{ 7|divisibleby:0 }}")
        << "divisibleby: division by zero in t.txt line 3";
    QTest::newRow("divisibleby by a text, in the bodies' loop on threads")
        << literalCase("64 mixed", "{% for b in bodies %}\n{{ b.size.width|divisibleby:\"x\" }}"
                                   "{% endfor %}")
        << "divisibleby: division by \"x\", which is no number in t.txt line 2";
    QTest::newRow("divisibleby by a zero of the loop")
        << literalCase("3 none", "{% for b in bodies %}{{ 4|divisibleby:forloop.counter0 }}"
                                 "{% endfor %}")
        << "divisibleby: division by zero in t.txt line 1";
    // As the engine's if takes its conditions' failures for false.
    QTest::newRow("divisibleby by 0 in a condition")
        << literalCase("3 none", "{% for b in bodies %}{% if 4|divisibleby:0 %}y{% else %}n"
                                 "{% endif %}{% endfor %}")
        << QString();
    QTest::newRow("divisibleby of the least int by -1")
        << literalCase("1 none", "{{ \"-2147483648\"|divisibleby:-1 }}")
        << "divisibleby: division of -2147483648 by -1 overflows in t.txt line 1";
    QTest::newRow("divisibleby by nothing, in a filter tag of an included template")
        << literalCase("1 none", "{% include \"inc.txt\" %}",
                       "\n=== inc.txt\n{{ 3|divisibleby:4 }}\n\n{% filter divisibleby %}x{% endfilter %}")
        << "divisibleby: division by \"\", which is no number in inc.txt line 1 or inc.txt line 3";
    QTest::newRow("get_digit past the text's end")
        << literalCase("1 none", "{{ 123|get_digit:-99999999 }}")
        << "get_digit: no digit at place -99999999 in t.txt line 1";
}

// The engine's filter would end the worker with a signal; the publish fails
// instead, naming the filter, the cause and where it is used, as a
// template's own error fails it.
void TestDifferentialRender::filterThatWouldEndTheWorkerSaysWhichAndWhy()
{
    QFETCH(QByteArray, caseText);
    QFETCH(QString, reason);
    const std::optional<RenderCase> renderCase = RenderCase::parse(caseText);
    QVERIFY(renderCase);
    const QString failure = m_render->publishFailure(*renderCase);
    if (reason.isEmpty()) {
        QCOMPARE(failure, QString());
        return;
    }
    QVERIFY2(failure.startsWith(QStringLiteral("Failed to write ")), qPrintable(failure));
    QVERIFY2(failure.endsWith(QStringLiteral(": ") + reason), qPrintable(failure));
}

// A library of scripts in the exporter's folder, for which the publish's
// engine makes its script engine only once such a file is there: loaded by
// name, at any depth and version, and under the name of a default library,
// which it then stands for.
void TestDifferentialRender::librariesOfScriptsLoadAsInThePlainRender_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("caseText");
    // Its script engine runs on the thread that made it: the bodies' loop
    // renders its turns on that one.
    QTest::newRow("loaded by the rendered template, used in the bodies' loop")
        << "grantlee/5.2/shout.qs"
        << literalCase("200 mixed",
                       "{% load shout %}{% for b in bodies %}{{ b.name|shout }}{% endfor %}");
    QTest::newRow("loaded by an included template, of an earlier version")
        << "grantlee/5.0/shout.qs"
        << literalCase("16 mixed", "{% include \"inc.txt\" %}",
                       "\n=== inc.txt\n{% load shout %}{{ bodies|length|shout }}");
    QTest::newRow("under the name of a default library")
        << "grantlee/5.2/grantlee_loadertags.qs"
        << literalCase("16 mixed", "{{ bodies|length|shout }}");
}

void TestDifferentialRender::librariesOfScriptsLoadAsInThePlainRender()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, caseText);
    const QString path = m_render->exportersFolder() + QStringLiteral("/differential/") + script;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("var Shout = function(input) { return \"!\"; };\n"
               "Shout.filterName = \"shout\";\nLibrary.addFilter(\"Shout\");\n");
    file.close();
    const std::optional<RenderCase> renderCase = RenderCase::parse(caseText);
    QVERIFY(renderCase);
    const DifferentialRender::Comparison comparison = m_render->compare(*renderCase, 1);
    QVERIFY(QFile::remove(path));
    QVERIFY2(comparison.differences.isEmpty(), qPrintable(comparison.differences));
    QVERIFY2(comparison.plainError.isEmpty(), qPrintable(comparison.plainError));
}

VELTRANE_TEST_GUILESS_MAIN(TestDifferentialRender)
#include "tst_differentialrender.moc"
