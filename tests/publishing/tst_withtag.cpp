/*
 * Checks the program's with tag in two ways. The first compares its output and failures with the
 * engine's, for templates that shadow, nest and misuse the tag; the second asks whether the loop
 * around a with may render its turns apart. Both take their templates from a _data function and
 * their variables from withData(), built anew for each row. One TemplateEngines member serves all
 * tests and must be set up by initTestCase before any of them.
 */
#include "templateengines.h"
#include "testmain.h"

#include <QTest>

#include <utility>
#include <vector>

// The program's with tag renders what the engine's own renders, errors
// included, with the tag libraries a publish uses, also where the loops
// around it hold their names aside or render their turns apart; the
// engine's own comes from an engine left as it is.
namespace {

// Loops and withs read the coordinates by name, as p.x and p.y.
QVariantMap point(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

// Wraps the hull in a list holding a single fixture, so templates need a loop of their own, or the
// index 0, to get from a body to its density.
QVariantMap body(const QString &name, double density, const QVariantList &hull)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("fixtures"),
             QVariantList {QVariantMap {{QStringLiteral("density"), density},
                                        {QStringLiteral("hull"), hull}}}}};
}

// x and v are not among the keys, so a {{ x }} or {{ v }} after endwith finds nothing to fall back
// on if the with has cleaned up after itself.
QVariantHash withData()
{
    // The last body has an empty hull, so a loop over its points takes no turn, and a density of
    // 0, a value that is easily mistaken for a missing one.
    const QVariantList bodies {
        body(QStringLiteral("hull<1>"), 1.5, {point(0.5, 1.25), point(2, 3.75)}),
        body(QStringLiteral("wheel"), 2.25, {point(1e-3, 1e6)}),
        body(QStringLiteral("flag"), 0, QVariantList()),
    };
    return {
        {QStringLiteral("bodies"), bodies},
        {QStringLiteral("points"), QVariantList {point(0.5, 1.25), point(-2, 3), point(0.1, 0)}},
        {QStringLiteral("text"), QStringLiteral("a<b")},
        {QStringLiteral("number"), 3},
        {QStringLiteral("list"), QVariantList {1, 2, QStringLiteral("x")}},
    };
}

} // namespace

class TestWithTag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theProgramsWithIsNotTheEngines();
    void rendersAsTheEnginesWith_data();
    void rendersAsTheEnginesWith();
    void loopsAroundItRenderApartWhereItKeepsToTheTurn_data();
    void loopsAroundItRenderApartWhereItKeepsToTheTurn();

private:
    // Shared by all rows, so a row must not leave anything behind in the engines that changes a
    // later one.
    TemplateEngines m_engines;
};

void TestWithTag::initTestCase()
{
    // An empty string means the engines are ready. Any other text is shown as the failure, and Qt
    // Test then skips the tests that follow.
    QCOMPARE(m_engines.setUp(), QString());
}

void TestWithTag::theProgramsWithIsNotTheEngines()
{
    // The comparisons below prove something only if the two engines use different nodes for this
    // tag; with the same node on both sides they would agree whatever it did.
    m_engines.expectOwnNodes(QStringLiteral("{% with text as x %}{{ x }}{% endwith %}"),
                             QStringLiteral("WithNode"));
}

void TestWithTag::rendersAsTheEnginesWith_data()
{
    QTest::addColumn<QString>("text");
    // Tells a row that must render from one that must end in an error; the loops over the two
    // tables below set it.
    QTest::addColumn<bool>("fails");

    // Pairs of a row's name and its template. Many check that a name gets its former value back:
    // for the first point, "a with shadowing the loop's name" has p as 1.25 inside the with, and
    // p.x must be 0.5 again after endwith. Others follow a path into the data: bodies.0.fixtures.0
    // as f makes f.density 1.5 and f.hull.1.y 3.75.
    const std::vector<std::pair<const char *, const char *>> renders {
        {"a text, escaped, gone after endwith",
         "{% with text as x %}[{{ x }}{{ x|upper }}{{ x|safe }}]{% endwith %}[{{ x }}]"},
        {"literals", "{% with \"<a>\" as x %}{{ x }}{% endwith %}{% with 1.5 as x %}{{ x }}"
                     "{% endwith %}{% with 'a b' as x %}{{ x }}{% endwith %}"},
        {"a missing name", "[{% with missing as x %}{{ x }}{% endwith %}]"},
        {"a list and a map's entry",
         "{% with list as l %}{{ l }}{% for i in l %}{{ i }}{% endfor %}{% endwith %}"
         "{% with bodies.0.fixtures.0 as f %}{{ f.density }}{{ f.hull.1.y }}{% endwith %}"},
        {"a filtered value",
         "{% with text|upper as x %}{{ x }}{% endwith %}{% for p in points %}"
         "{% with p.x|add:1 as x %}{{ x }},{% endwith %}{% with p|length as n %}{{ n }}"
         "{% endwith %}{% endfor %}"},
        {"a loop's item under another name",
         "{% for b in bodies %}{% with b as x %}{% if x in bodies %}I{% endif %}"
         "{% ifequal x b %}={% endifequal %}{{ x.name }}{% endwith %}{% endfor %}"},
        {"a with shadowing the loop's name",
         "{% for p in points %}{% with p.y as p %}{{ p }}{{ p|add:1 }}"
         "{% if p > 1 %}>{% endif %}{% endwith %}{{ p.x }};{% endfor %}"},
        {"a with shadowing an outer loop's name",
         "{% for b in bodies %}{% for f in b.fixtures %}{% with f.density as b %}{{ b }}"
         "{% for p in f.hull %}{{ b }}{{ p.x }}{% endfor %}{% endwith %}{{ b.name }}"
         "{% endfor %}{% endfor %}"},
        {"a loop shadowing the with's name",
         "{% with text as p %}{% for p in points %}{{ p.x }}{% endfor %}{{ p }}{% endwith %}"
         "{% for b in bodies %}{% with b.name as p %}{% for p in points %}{{ p.y }}"
         "{% endfor %}{{ p }}{% endwith %}{% endfor %}"},
        {"a with inside a with",
         "{% with text as x %}{% with x|upper as x %}{{ x }}{% endwith %}{{ x }}{% endwith %}"
         "{% for p in points %}{% with p as q %}{% with q.x as x %}{{ x }}{{ q.y }}"
         "{% endwith %}{% with q as p %}{{ p.y }}{% endwith %}{% endwith %}{% endfor %}"},
        {"withs of the same name one after another",
         "{% for p in points %}{% with p.x as v %}{{ v }}{% endwith %}{% with p.y as v %}{{ v }}"
         "{% endwith %}[{{ v }}]{% endfor %}"},
        {"the loop's counters inside a with",
         "{% for p in points %}{% with p.x as x %}{{ forloop.counter }}{{ forloop.last }}"
         "{% for q in points %}{{ forloop.parentloop.counter }}{% with q as r %}"
         "{{ forloop.counter0 }}{{ forloop.revcounter }}{% endwith %}{% endfor %}"
         "{{ forloop.first }}{% endwith %};{% endfor %}"},
        {"the loop's counters inside withs, held aside",
         "{% for p in points %}{% with p as q %}{{ forloop.counter }}{{ forloop.last }}"
         "{% for r in points %}{% with r.x as x %}{{ forloop.revcounter0 }}{{ x }}{% endwith %}"
         "{{ forloop.first }}{% endfor %}{{ forloop.counter0 }}{% endwith %};{% endfor %}"},
        {"a loop's counter under another name",
         "{% for p in points %}{% with forloop.counter as c %}{% for q in points %}{{ c }}"
         "{{ forloop.counter }}{% endfor %}{% endwith %}{% endfor %}"},
        {"a with named forloop",
         "{% for p in points %}{% with p as forloop %}{{ forloop.x }}{{ forloop.counter }}"
         "{% endwith %}{{ forloop.counter }};{% endfor %}"},
        {"a with around the loops",
         "{% with points as ps %}{% for p in ps %}{% with p.y as y %}{{ y }}{% endwith %}"
         "{% endfor %}{% endwith %}"},
        {"a with beside a cycle",
         "{% for p in points %}{% with p.x as x %}{% cycle 'a' 'b' %}{{ x }}{% endwith %}"
         "{% endfor %}"},
        {"a with beside a tag of the engine's",
         "{% for p in points %}{% with p.x as x %}{% firstof x 'none' %}{{ x }}{% endwith %}"
         "{% endfor %}"},
        {"a name of several parts", "{% with text as text.a %}{{ text }}{% endwith %}"},
        {"endwith with words", "{% with text as x %}{{ x }}{% endwith x %}"},
    };
    // All of these must render, among them a name of several parts and an endwith followed by a
    // word, which look like mistakes but are expected to be accepted.
    for (const auto &[name, text] : renders)
        QTest::newRow(name) << QString::fromUtf8(text) << false;

    // The engine takes value as name only.
    const std::vector<std::pair<const char *, const char *>> failures {
        {"name=value", "{% with x=text %}{{ x }}{% endwith %}"},
        {"several name=value", "{% with x=text y=number %}{{ x }}{% endwith %}"},
        {"no value", "{% with %}a{% endwith %}"},
        {"a value alone", "{% with text %}a{% endwith %}"},
        {"no name", "{% with text as %}a{% endwith %}"},
        {"two names", "{% with text as x y %}a{% endwith %}"},
        {"another word for as", "{% with text to x %}a{% endwith %}"},
        {"as in capitals", "{% with text AS x %}a{% endwith %}"},
        {"name=value as a name", "{% with x=text as y %}a{% endwith %}"},
        {"an unknown filter", "{% with text|nofilter as x %}a{% endwith %}"},
        {"an unknown filter and no name", "{% with text|nofilter as %}a{% endwith %}"},
        {"without endwith", "{% with text as x %}a"},
        {"another tag's end inside", "{% with text as x %}a{% endfor %}"},
        {"else inside", "{% with text as x %}a{% else %}b{% endwith %}"},
        {"endwith alone", "a{% endwith %}"},
        {"an error inside", "{% with text as x %}{{ x|nofilter }}{% endwith %}"},
    };
    // Here the flag is true: a template of this table that renders without an error fails its row.
    for (const auto &[name, text] : failures)
        QTest::newRow(name) << QString::fromUtf8(text) << true;
}

void TestWithTag::rendersAsTheEnginesWith()
{
    QFETCH(QString, text);
    QFETCH(bool, fails);
    m_engines.expectSameRender(text, fails, withData());
}

// Output alone can't show how a loop ran, so these rows state it: true where the turns are
// expected to render apart, false where they must stay together.
void TestWithTag::loopsAroundItRenderApartWhereItKeepsToTheTurn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("apart");

    // The turn reads the whole bodies list besides its own item, and that alone does not keep
    // turns together.
    QTest::newRow("a body under another name in the bodies")
        << "{% for b in bodies %}{% with b as x %}{% if x in bodies %}I{% endif %}{% endwith %}"
           "{% endfor %}"
        << true;
    // The withs bind only values reached from the turn's own item, through two loops and a filter;
    // reading parentloop.counter in the inner loop is no obstacle either.
    QTest::newRow("withs within withs and loops")
        << "{% for b in bodies %}{% with b.fixtures as fs %}{% for f in fs %}"
           "{% with f.density|add:1 as d %}{{ d }}{{ forloop.parentloop.counter }}{% endwith %}"
           "{% endfor %}{% endwith %}{% endfor %}"
        << true;
    // The with hands on the whole loop record, not one of its values, so the counter is then read
    // through the name f.
    QTest::newRow("the loop's record under another name")
        << "{% for b in bodies %}{% with forloop as f %}{{ f.counter }}{% endwith %}{% endfor %}"
        << false;
    // Here the with itself takes its value from parentloop, unlike the row above that only prints
    // such a counter inside the with.
    QTest::newRow("a parentloop made before the turn")
        << "{% for b in bodies %}{% with forloop.parentloop.counter as c %}{{ c }}{% endwith %}"
           "{% endfor %}"
        << false;
    // The body prints nothing but b.name, so it is the bound name forloop alone that keeps the
    // turns together.
    QTest::newRow("a with named forloop")
        << "{% for b in bodies %}{% with 1 as forloop %}{{ b.name }}{% endwith %}{% endfor %}"
        << false;
    // cycle gives a, b, a over the three bodies: what a turn prints depends on how many came
    // before it.
    QTest::newRow("a cycle inside")
        << "{% for b in bodies %}{% with b as x %}{% cycle 'a' 'b' %}{% endwith %}{% endfor %}"
        << false;
    // firstof merely reads x.name here, yet a tag of the engine's own within the with is enough
    // for the row to expect no turns apart.
    QTest::newRow("a tag of the engine's inside")
        << "{% for b in bodies %}{% with b as x %}{% firstof x.name 'none' %}{% endwith %}"
           "{% endfor %}"
        << false;
}

// Loops whose turns render apart render as the engine's loop (see
// rendersAsTheEnginesWith, where every loop that may renders apart); these
// are the loops around a with that do, and those that cannot.
void TestWithTag::loopsAroundItRenderApartWhereItKeepsToTheTurn()
{
    QFETCH(QString, text);
    QFETCH(bool, apart);
    // A loop that renders apart where false is expected fails the row too, so widening what may
    // run apart means changing the rows above.
    m_engines.expectRendersApart(text, apart, withData());
}

VELTRANE_TEST_GUILESS_MAIN(TestWithTag)
#include "tst_withtag.moc"
