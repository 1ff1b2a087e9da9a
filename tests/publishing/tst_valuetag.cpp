/*
 * Compares how the program and the engine print {{ }} values. printsAsTheEngine_data pairs a
 * template with a flag for whether it must fail, and printsAsTheEngine hands each pair, with
 * freshly built variables, to the shared TemplateEngines member. initTestCase has to run first,
 * since it sets that member up. Before the comparisons one test checks whose nodes a loop holds;
 * after them the last one adds a plug-in path to the apart() engine and counts what a filter
 * answers there.
 */
#include "templateengines.h"
#include "testmain.h"

#include <QTest>

#include <limits>

// The program prints values of templates with its own node: the same text
// as the engine's own, escaping and errors included.
namespace {

// Rows reach into these lists by position, so inserting an entry changes what they print:
// numbers.3 is -2.5 and containers.4.1 is "b".
QVariantHash valueData()
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The numbers include the edges of a double: 5e-324 is the smallest positive one, and
    // 9007199254740993.0, which is 2^53 + 1, can't be held exactly and becomes 9007199254740992.
    return {
        {QStringLiteral("numbers"),
         QVariantList {0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3, 1e-4, 1e-5, -1.25e-7, 123456.0,
                       1234567.0, 1e15, 1e16, 1e17, 1.5e21, 1e22, 1e100, 1e101, -1e-100,
                       5e-324, std::numeric_limits<double>::max(), 9007199254740993.0,
                       infinity, -infinity, std::numeric_limits<double>::quiet_NaN()}},
        {QStringLiteral("others"),
         QVariantList {42, -7, true, false, QStringLiteral("a<b & \"c\""), QString(),
                       3.5f, qlonglong(1) << 40, QVariant()}},
        {QStringLiteral("containers"),
         QVariantList {QVariantMap {{QStringLiteral("x"), 1.5}, {QStringLiteral("size"), 9}},
                       QVariantHash {{QStringLiteral("x"), QStringLiteral("<x>")}},
                       QVariantMap {{QStringLiteral("x"), QVariant()}, {QStringLiteral("count"), QVariant()}},
                       QVariantMap(),
                       QVariantList {0.25, QStringLiteral("b")},
                       QStringList {QStringLiteral("s"), QStringLiteral("t")}}},
        {QStringLiteral("point"),
         QVariantMap {{QStringLiteral("x"), 0.5}, {QStringLiteral("y"), -3.0},
                      {QStringLiteral("gone"), QVariant()},
                      {QStringLiteral("size"), QStringLiteral("own size")}}},
        {QStringLiteral("record"),
         QVariantHash {{QStringLiteral("x"), 2}, {QStringLiteral("items"), 5}}},
        {QStringLiteral("one"), QVariantList {1}},
        {QStringLiteral("text"), QStringLiteral("<b>")},
        {QStringLiteral("number"), 2.75},
    };
}

// %1 takes the list's name and %2 the value; the % of a tag stays, as no digit follows it. The
// brackets keep an item that prints nothing visible, as [].
const QString inALoop = QStringLiteral("{% for v in %1 %}[%2]{% endfor %}");

} // namespace

class TestValueTag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void valuesInLoopsAreTheProgramsNodes();
    void printsAsTheEngine_data();
    void printsAsTheEngine();
    void runsOnThreadsFilterEachWithFiltersOfItsOwn();

private:
    TemplateEngines m_engines;
};

void TestValueTag::initTestCase()
{
    // setUp() answers with an empty string on success; comparing it puts any other text in the
    // log, and Qt Test then runs none of the tests.
    QCOMPARE(m_engines.setUp(), QString());
}

void TestValueTag::valuesInLoopsAreTheProgramsNodes()
{
    // Without this check the comparisons below would pass just as well if both engines printed
    // with the same node.
    m_engines.expectOwnNodes(QStringLiteral("{% for v in numbers %}{{ v }}{{ v }}{% endfor %}"),
                             QStringLiteral("Grantlee::VariableNode"));
}

void TestValueTag::printsAsTheEngine_data()
{
    QTest::addColumn<QString>("text");
    // True where the template must end in an error instead of text.
    QTest::addColumn<bool>("fails");

    for (const char *list : {"numbers", "others", "containers"}) {
        for (const char *value : {"{{ v }}", "{% autoescape on %}{{ v }}{% endautoescape %}",
                                  "{{ v|safe }}", "{{ v|default:\"none\" }}", "{{ v|add:1 }}"}) {
            // List and value go in as arguments: within the format itself the % of an autoescape
            // tag would be read as a conversion.
            QTest::addRow("%s: %s", list, value)
                << inALoop.arg(QLatin1String(list), QLatin1String(value)) << false;
        }
    }
    // The first map has an entry called size and the third one called count, holding a null value;
    // other items have neither. So the same name is an entry in one turn and at most a property of
    // the container in another.
    for (const char *value : {"{{ v.x }}", "{{ v.0 }}", "{{ v.1 }}", "{{ v.size }}",
                              "{{ v.count }}", "{{ v.items }}", "{{ v.keys }}"}) {
        QTest::addRow("containers: %s", value)
            << inALoop.arg(QStringLiteral("containers"), QLatin1String(value)) << false;
    }

    QTest::newRow("map entries")
        << "{% for v in one %}{{ point.x }},{{ point.y }};{% endfor %}" << false;
    // gone is present with a null value, missing is no key at all, and point.x.y looks for a name
    // inside the number 0.5.
    QTest::newRow("names a map holds nothing under, or its own")
        << "{% for v in one %}[{{ point.gone }}|{{ point.size }}|{{ point.count }}|"
           "{{ point.keys }}|{{ point.missing }}|{{ point.x.y }}]{% endfor %}"
        << false;
    // items is an entry here, 5, while count and values are not.
    QTest::newRow("a hash's entries and names")
        << "{% for v in one %}{{ record.x }}{{ record.items }}{{ record.count }}"
           "{{ record.values }}{% endfor %}"
        << false;
    QTest::newRow("the loop record")
        << "{% for v in one %}{{ forloop.counter }}{{ forloop.last }}"
           "{{ forloop.parentloop }}{% endfor %}"
        << false;
    // containers has six items, so containers.40 lies past its end.
    QTest::newRow("lists and their items")
        << "{% for v in one %}{{ numbers.3 }}{{ containers.4 }}{{ containers.4.1 }}"
           "{{ containers.40 }}{% endfor %}"
        << false;
    QTest::newRow("names that are not there")
        << "{% for v in containers %}[{{ missing }}{{ missing.x }}{{ v.missing }}]{% endfor %}"
        << false;
    QTest::newRow("literals")
        << "{% for v in others %}{{ \"a<b\" }}{{ 1.5 }}{{ 7 }}{{ 'q' }}{{ _(\"text\") }}"
           "{% endfor %}"
        << false;
    QTest::newRow("enumerations")
        << "{% for v in others %}{{ Qt.red }}{{ Qt.GlobalColor }}{{ Qt.nothing }}{{ Qt }}"
           "{% endfor %}"
        << false;
    // text is "<b>", so a value left unescaped or escaped twice changes the output.
    QTest::newRow("escaped under autoescape, filters and all")
        << "{% autoescape on %}{% for v in others %}{{ text }}{{ text|upper }}{{ text|safe }}"
           "{{ text|escape }}{{ number }}{% endfor %}{% endautoescape %}"
        << false;
    QTest::newRow("inside the engine's other tags")
        << "{% for v in one %}{% if v %}{{ v }}{% else %}-{% endif %}"
           "{% with v as w %}{{ w }}{% endwith %}{% filter upper %}{{ text }}{% endfilter %}"
           "{% spaceless %} <i> {{ v }} </i> {% endspaceless %}{% ifchanged %}{{ number }}"
           "{% endifchanged %}{% comment %}{{ v }}{% endcomment %}"
           "{% templatetag openvariable %}{% endfor %}"
        << false;
    QTest::newRow("before, in and after a loop")
        << "{{ number }}{% for v in one %}{% range 2 as i %}{{ i }}{{ v }}{% endrange %}"
           "{% endfor %}{{ number }}"
        << false;
    QTest::newRow("on lines of their own")
        << "{% for v in one %}\n  {{ v }}\n{% endfor %}\n{{ number }}\n" << false;

    QTest::newRow("unknown filter") << "{% for v in numbers %}\n{{ v|nofilter }}{% endfor %}"
                                    << true;
    QTest::newRow("unreadable name") << "{% for v in numbers %}{{ v! }}{% endfor %}" << true;
    QTest::newRow("filter without a name") << "{% for v in numbers %}{{ v| }}{% endfor %}"
                                           << true;
    QTest::newRow("empty value") << "{% for v in numbers %}{{ }}{% endfor %}" << true;
    // Within {{ }} endfor is a plain name, which must not close the loop; the template is valid
    // and the row expects no error.
    QTest::newRow("a value that is a tag's name")
        << "{% for v in one %}[{{ endfor }}]{% endfor %}" << false;
}

void TestValueTag::printsAsTheEngine()
{
    QFETCH(QString, text);
    QFETCH(bool, fails);
    m_engines.expectSameRender(text, fails, valueData());
}

// Two runs of a loop's turns filter at the same time, each with filter
// objects of its own: those of a library the template loaded too. The
// filter meet answers "met" to the first two calls that filtered at once,
// and "shared" where they used one filter object.
void TestValueTag::runsOnThreadsFilterEachWithFiltersOfItsOwn()
{
    m_engines.apart().addPluginPath(QStringLiteral(MEET_FILTER_PLUGINS));
    // Rendered directly, not compared: what the filter answers depends on how the turns ran.
    const TemplateEngines::Rendered rendered = TemplateEngines::render(
        m_engines.apart(),
        QStringLiteral("{% load meetfilter %}{% for v in numbers %}[{{ v|meet:\"runs\" }}]"
                       "{% endfor %}"),
        valueData());
    // Checked first, so that a library that fails to load shows its own message and not just a
    // wrong count.
    QCOMPARE(rendered.error, QString());
    QCOMPARE(rendered.output.count(QStringLiteral("[met]")), 2);
    // numbers has 25 items, so 2 turns print [met] and 23 print [late]. Together they account for
    // every turn, which leaves no room for a "shared".
    QCOMPARE(rendered.output.count(QStringLiteral("[late]")),
             valueData().value(QStringLiteral("numbers")).toList().size() - 2);
}

VELTRANE_TEST_GUILESS_MAIN(TestValueTag)
#include "tst_valuetag.moc"
