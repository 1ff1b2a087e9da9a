/*
 * Runs small templates through several engines and demands that each ends alike: same output, same
 * error text, same error code. A row carries its text, the templates it includes or extends, a
 * number of bodies and whether it must fail; its helper templates go into the shared loader first,
 * then the engine's render serves as the measure. A second table, for loops the engine's tag
 * cannot survive, carries literal expected text instead. One set of engines serves the whole run,
 * so helper templates stay loaded from row to row until replaced.
 */
#include "templateengines.h"
#include "testmain.h"

#include <grantlee/safestring.h>

#include <QTest>

#include <vector>

using Templates = QMap<QString, QString>;

// The program's cycle tag renders what the engine's own renders, errors
// included, with the tag libraries a publish uses; the engine's own comes
// from an engine left as it is. Where the engine's would read a freed node's
// place, in a template included within a loop over more bodies, it renders
// what the engine renders over a few: each include starts its cycle anew.
namespace {

QVariantMap point(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

// Bodies n1, n2, ..., each with its number halved as x.
QVariantList bodies(int count)
{
    QVariantList made;
    // Counting from 1 makes bodies.0 the body n1 with x 0.5; a count of 3 ends with n3 and 1.5, so
    // fractional and whole numbers alternate.
    for (int number = 1; number <= count; ++number)
        made << QVariantMap {{QStringLiteral("name"), QStringLiteral("n%1").arg(number)},
                             {QStringLiteral("x"), number * 0.5}};
    return made;
}

// Holds values whose printing is easily got wrong: 0.1 + 0.2 is not exactly 0.3 as a double, 1e21
// is past the 64-bit integers, and a<b changes when escaped while safe carries the mark against
// it. The top level has no x, y or z, so {{ x }} after a loop shows whether a cycle's binding
// outlived the loop's scope.
QVariantHash cycleData(int bodyCount)
{
    return {
        {QStringLiteral("bodies"), bodies(bodyCount)},
        {QStringLiteral("turns"), QVariantList {1, 2, 3, 4, 5, 6, 7}},
        {QStringLiteral("points"), QVariantList {point(0.5, 1.25), point(-2, 3)}},
        {QStringLiteral("text"), QStringLiteral("a<b")},
        {QStringLiteral("safe"),
         QVariant::fromValue(
             Grantlee::SafeString(QStringLiteral("<i>"), Grantlee::SafeString::IsSafe))},
        {QStringLiteral("number"), 3},
        {QStringLiteral("double"), 1.5},
        {QStringLiteral("sum"), 0.1 + 0.2},
        {QStringLiteral("big"), 1e21},
        {QStringLiteral("list"), QVariantList {1, 2, QStringLiteral("x")}},
    };
}

// Shared by the rows for one to four bodies and the test past them, which use the same inc as
// well, so that the two differ only in the count.
const QString bodiesIncluding
    = QStringLiteral("{% for b in bodies %}{% include \"inc\" %}{% endfor %}");

} // namespace

class TestCycleTag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theProgramsCycleIsNotTheEngines();
    void rendersAsTheEnginesCycle_data();
    void rendersAsTheEnginesCycle();
    void includedCyclesStartAnewPastTheEnginesFault_data();
    void includedCyclesStartAnewPastTheEnginesFault();

private:
    void setTemplates(const Templates &templates);

    TemplateEngines m_engines;
};

void TestCycleTag::initTestCase()
{
    // A reason that is not empty fails here and is printed, and Qt Test then runs none of the
    // other tests, which would lack the program's tags.
    QCOMPARE(m_engines.setUp(), QString());
}

void TestCycleTag::setTemplates(const Templates &templates)
{
    // Adds or replaces by name and removes nothing, so a row that includes inc or extends base
    // must bring its own, or it would get the one an earlier row left.
    for (auto named = templates.cbegin(); named != templates.cend(); ++named)
        m_engines.setTemplate(named.key(), named.value());
}

void TestCycleTag::theProgramsCycleIsNotTheEngines()
{
    // The text is parsed but not rendered, so it needs no data. It names a cycle and then reuses
    // it, so the comparison of node counts covers the reuse too.
    m_engines.expectOwnNodes(QStringLiteral("{% cycle 'a' text as x %}{% cycle x %}"),
                             QStringLiteral("CycleNode"));
}

void TestCycleTag::rendersAsTheEnginesCycle_data()
{
    // The rows below fill the columns by position and the test fetches them by name, so order and
    // types must agree in all three places. A QMap of strings needs no meta-type declaration of
    // its own to be a column.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Templates>("others");
    QTest::addColumn<int>("bodyCount");
    QTest::addColumn<bool>("fails");

    // The counts let cycles wrap: the five values of "names and filters" over seven turns give the
    // last two turns the first two values again, and two values over three bodies end on the
    // first. Seven values, as in the row on escaping, are each written once.
    const struct
    {
        const char *name;
        const char *text;
        Templates others;
        int bodyCount;
    } renders[] = {
        {"texts written out",
         "{% for b in bodies %}{% cycle 'a' \"b\" 'c d' %}{% endfor %}",
         {},
         3},
        {"names and filters",
         "{% for t in turns %}{% cycle bodies.0.name text|upper number|add:1 missing _('l') %},"
         "{% endfor %}",
         {},
         3},
        {"written unescaped, filters escaping",
         "{% for t in turns %}{% cycle text safe 'x<y' text|escape text|force_escape "
         "list|join:\",\" text|safe %}{{ text }}{% endfor %}",
         {},
         3},
        {"autoescape off",
         "{% autoescape off %}{% for b in bodies %}{% cycle text safe 'x<y' %}{% endfor %}"
         "{% endautoescape %}",
         {},
         3},
        {"numbers",
         "{% for t in turns %}{% cycle double sum big number 1.5 -2 b.x %},{% endfor %}"
         "{% for b in bodies %}{% cycle b.x 0.1 %}{% endfor %}",
         {},
         3},
        {"lists, maps and truths",
         "{% for b in bodies %}{% cycle list points.0 b forloop.first %},{% endfor %}",
         {},
         3},
        {"named, its text bound in the loop's scope",
         "{% for t in turns %}{% cycle 'a' text safe number as x %}[{{ x }}]{% endfor %}[{{ x }}]",
         {},
         3},
        {"named, its text bound unescaped",
         "{% autoescape off %}{% for b in bodies %}{% cycle text safe as x %}{{ x }}{% endfor %}"
         "{% endautoescape %}",
         {},
         3},
        {"named, reused in the loop and after",
         "{% for b in bodies %}{% cycle 'a' 'b' 'c' as x %}{% cycle x %}{% endfor %}{% cycle x %}",
         {},
         3},
        {"named before the loop",
         "{% cycle 'a' 'b' as x %}{% for b in bodies %}{% cycle x %}{{ x }}{% endfor %}{{ x }}",
         {},
         3},
        {"the last cycle of a name named",
         "{% for b in bodies %}{% cycle 'a' 'b' as x %}{% cycle 'c' 'd' as x %}{% cycle x %},"
         "{% endfor %}{% cycle x %}{% cycle x %}",
         {},
         3},
        {"named within a with and an ifequal",
         "{% for b in bodies %}{% with b.name as n %}{% cycle n '-' as x %}{% endwith %}"
         "{% ifequal b.name \"n2\" %}{% cycle x %}{% endifequal %}{{ x }};{% endfor %}{{ x }}",
         {},
         3},
        {"named over the loop's names",
         "{% for b in bodies %}{% cycle 'a' 'b' as b %}{{ b.name }}{{ b }}{% endfor %}"
         "{% for p in points %}{% cycle 'c' 'd' as forloop %}{{ forloop.counter }}{% endfor %}",
         {},
         3},
        {"as without two values before it",
         "{% for b in bodies %}{% cycle 'a' as x %}{{ x }}{% cycle text as x %}"
         "{% cycle 'a' 'b' as %}{% cycle 'c' 'd' as x y %}{{ x }}{{ y }};{% endfor %}",
         {},
         3},
        {"a name as written",
         "{% for b in bodies %}{% cycle 'a' 'b' as 'q' %}{{ q }}{% cycle 'c' 'd' as x.y %}"
         "{{ x.y }}{% endfor %}",
         {},
         3},
        {"a named cycle as a value",
         "{% cycle 'a' 'b' 'c' as x %}{% for b in bodies %}{% cycle x %}{% cycle x as y %}"
         "{{ y }}{% cycle x 'z' %}{% endfor %}",
         {},
         3},
        {"the comma form",
         "{% for t in turns %}{% cycle a,b,c %}{% cycle a,b c %}{% cycle 'a,b' %}{% cycle a,,b %}"
         "{% cycle , %}{% cycle a,b|upper %}{% cycle ',' ';' %}{% cycle x,y as z %}{{ z }}"
         "{% cycle x,y as %};{% endfor %}",
         {},
         3},
        {"two cycles alike", "{% cycle 'a' 'b' %}{% cycle 'a' 'b' %}", {}, 3},
        {"nested loops",
         "{% for b in bodies %}{% for p in points %}{% cycle 1 2 3 %}{% endfor %}"
         "{% cycle 'x' 'y' %}|{% endfor %}",
         {},
         3},
        {"a loop rendered again",
         "{% for p in points %}{% for b in bodies %}{% cycle 'a' 'b' %}{% endfor %}|{% endfor %}",
         {},
         3},
        {"beside the loop's counters and an if",
         "{% for b in bodies %}{{ forloop.counter }}{% if forloop.first %}{% cycle 'f' 'g' %}"
         "{% else %}{% cycle 'e' 'h' as e %}{% endif %}{% endfor %}",
         {},
         3},
    };
    // The false asks for a render without error, and expectSameRender then rejects empty output
    // too, so a new row here must print something.
    for (const auto &render : renders)
        QTest::newRow(render.name)
            << QString::fromUtf8(render.text) << render.others << render.bodyCount << false;

    // Included within a loop over as many bodies as the engine's renders
    // without ending the process, with cycles of its own and beside the
    // loop's, and in blocks that block.super renders again.
    const QString fault = QStringLiteral("{% cycle b.name '-' %}");
    // Keep the limit low: expectSameRender runs the engine's own tag first, and a longer loop
    // round the include could end the process there.
    for (int count = 1; count <= 4; ++count)
        QTest::addRow("included within a loop over %d", count)
            << bodiesIncluding << Templates {{"inc", fault}} << count << false;
    const struct
    {
        const char *name;
        const char *text;
        Templates others;
    } included[] = {
        {"included with cycles of its own, beside the loop's",
         "{% for b in bodies %}{% cycle 'a' 'b' 'c' %}{% include \"inc\" %}"
         "{% cycle 'a' 'b' 'c' as z %}{{ z }}{% endfor %}{{ z }}",
         {{"inc", "{% cycle '1' '2' %}{% cycle 'x' 'y' as z %}{{ z }}"}}},
        {"a cycle after an include with its own",
         "{% cycle 'a' 'b' as x %}{% include \"inc\" %}{{ x }}{% cycle x %}{{ x }}"
         "{% include \"inc\" %}",
         {{"inc", "{% cycle 'p' 'q' as x %}{{ x }}{% cycle x %}"}}},
        {"a template included twice",
         "{% include \"inc\" %}{% include \"inc\" %}",
         {{"inc", "{% cycle 'p' 'q' %}"}}},
        {"in blocks, block.super rendering them again",
         "{% extends \"base\" %}{% block c %}{{ block.super }}{{ block.super }}"
         "{% cycle 'X' 'Y' 'Z' %}{% endblock %}",
         {{"base",
           "{% for b in bodies %}{% block c %}{% cycle 'a' 'b' 'c' %}{% endblock %};"
           "{% endfor %}"}}},
        {"in a block the parent does not render",
         "{% extends \"base\" %}{% block c %}{% cycle 'X' 'Y' as x %}{{ x }}{% endblock %}",
         {{"base", "{% for b in bodies %}{% block c %}{% endblock %};{% endfor %}"}}},
    };
    // With four bodies the loop's own cycle of a, b, c wraps to a in the last pass, while a cycle
    // inside inc, parsed anew in each pass, stays at its first value.
    for (const auto &render : included)
        QTest::newRow(render.name) << QString::fromUtf8(render.text) << render.others << 4 << false;

    // Each text must fail in every engine with the same message and code, whether parsing or
    // rendering stops it, and whatever was written before must match too. A name counts only once
    // an earlier cycle of the same template has taken it: an included template does not see the
    // names of the one including it, nor a base those of the one extending it.
    const struct
    {
        const char *name;
        const char *text;
        Templates others;
    } failures[] = {
        {"no value", "{% cycle %}", {}},
        {"a name, none named", "{% cycle x %}", {}},
        {"a name not named", "{% cycle 'a' 'b' as x %}{% cycle y %}", {}},
        {"a name named later", "{% cycle x %}{% cycle 'a' 'b' as x %}", {}},
        {"a name named later, in a loop",
         "{% for b in bodies %}{% cycle x %}{% endfor %}{% cycle 'a' 'b' as x %}",
         {}},
        {"an open quote", "{% cycle \"a %}", {}},
        {"an unknown filter", "{% cycle 'a' text|nofilter %}", {}},
        {"an unknown filter, named, in a loop",
         "{% for b in bodies %}{% cycle 'a' text|nofilter as x %}{% endfor %}",
         {}},
        {"quotes in the comma form", "{% cycle \"a\",'b',c %}", {}},
        {"a comma in a later value", "{% cycle a b,c %}", {}},
        {"a name named by the including template",
         "{% cycle 'a' 'b' as x %}{% include \"inc\" %}",
         {{"inc", "{% cycle x %}"}}},
        {"a name named by the extending template",
         "{% extends \"base\" %}{% block c %}{% cycle 'X' 'Y' as x %}{% endblock %}",
         {{"base", "{% for b in bodies %}{% block c %}{% endblock %}{% cycle x %}{% endfor %}"}}},
    };
    // Here a render that succeeds fails the row, and empty output is accepted.
    for (const auto &failure : failures)
        QTest::newRow(failure.name)
            << QString::fromUtf8(failure.text) << failure.others << 3 << true;
}

void TestCycleTag::rendersAsTheEnginesCycle()
{
    QFETCH(QString, text);
    QFETCH(Templates, others);
    QFETCH(int, bodyCount);
    QFETCH(bool, fails);
    // Must come before the render, which finds the included and extended templates in the loader
    // by name.
    setTemplates(others);
    m_engines.expectSameRender(text, fails, cycleData(bodyCount));
}

void TestCycleTag::includedCyclesStartAnewPastTheEnginesFault_data()
{
    // The expected text is the first value alone, once for each body. A cycle that went on from
    // include to include would give n1-n3-n5-n7- for 8 bodies.
    QTest::addColumn<int>("bodyCount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("8 bodies") << 8 << QStringLiteral("n1n2n3n4n5n6n7n8");
    QTest::newRow("100 bodies")
        << 100
        << QStringLiteral("n1n2n3n4n5n6n7n8n9n10n11n12n13n14n15n16n17n18n19n20"
                          "n21n22n23n24n25n26n27n28n29n30n31n32n33n34n35n36n37n38n39n40"
                          "n41n42n43n44n45n46n47n48n49n50n51n52n53n54n55n56n57n58n59n60"
                          "n61n62n63n64n65n66n67n68n69n70n71n72n73n74n75n76n77n78n79n80"
                          "n81n82n83n84n85n86n87n88n89n90n91n92n93n94n95n96n97n98n99n100");
}

// The engine's own cycle, included so, reads the place a freed node kept
// and ends the process once memory is given out again soon (the test's own
// registration with the sanitizer's quarantine off); each include parses
// its template anew, so each cycle starts with its first value.
void TestCycleTag::includedCyclesStartAnewPastTheEnginesFault()
{
    QFETCH(int, bodyCount);
    QFETCH(QString, expected);
    m_engines.setTemplate(QStringLiteral("inc"), QStringLiteral("{% cycle b.name '-' %}"));
    // Renders only with the three engines that have the program's tags. Their stream puts angle
    // brackets round what it escapes, so the bare names also show that the cycle writes its value
    // unescaped.
    m_engines.expectOwnRender(bodiesIncluding, cycleData(bodyCount), expected);
}

VELTRANE_TEST_GUILESS_MAIN(TestCycleTag)
#include "tst_cycletag.moc"
