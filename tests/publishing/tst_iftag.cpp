/*
 * Checks one template tag by comparison: the rows state no expected output, only a template text
 * and whether it must fail. One data function builds the rows, from single values up to nested
 * tags and malformed templates, and one test passes each row to the shared engines with the same
 * set of named values. The engines have to be set up before that, which happens once ahead of the
 * other tests. A separate check on the kind of node keeps the comparison from running the same tag
 * on both sides.
 */
#include "templateengines.h"
#include "testmain.h"

#include <grantlee/util.h>

#include <QTest>

#include <utility>
#include <vector>

// The program's if tag renders what the engine's own renders, its truth,
// comparisons, precedence, quirks and errors included, with the tag
// libraries a publish uses; the engine's own comes from an engine left as
// it is.
namespace {

// Gives a QVariant that holds the engine's safe string type instead of a QString. The same letters
// can then meet a condition in both types, as text and safeText do with "abc".
QVariant safe(const QString &text)
{
    return QVariant::fromValue(Grantlee::markSafe(text));
}

// A map and not a QPointF, so that a template reads the coordinates as the entries p.x and p.y.
QVariantMap point(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

// One value of each kind a condition may meet, by name, in this order under
// "values" too.
std::vector<std::pair<QString, QVariant>> namedValues()
{
    // The names double as the words of the conditions below, so renaming one changes what a row
    // tests: it would turn into a missing name. For the same reason "missing" and "other" must not
    // be added here. The cast stands before the shift in big because an int of 32 bits cannot hold
    // 1 shifted by 40. The last entry is an invalid QVariant, which is a name that is present but
    // has no value.
    return {
        {QStringLiteral("zero"), 0},
        {QStringLiteral("one"), 1},
        {QStringLiteral("two"), 2},
        {QStringLiteral("minusOne"), -1},
        {QStringLiteral("half"), 0.5},
        {QStringLiteral("zeroDouble"), 0.0},
        {QStringLiteral("floatHalf"), 0.5f},
        {QStringLiteral("unsignedOne"), 1u},
        {QStringLiteral("big"), qlonglong(1) << 40},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("emptyText"), QString()},
        {QStringLiteral("zeroText"), QStringLiteral("0")},
        {QStringLiteral("falseText"), QStringLiteral("false")},
        {QStringLiteral("oneText"), QStringLiteral("1")},
        {QStringLiteral("text"), QStringLiteral("abc")},
        {QStringLiteral("upperText"), QStringLiteral("ABC")},
        {QStringLiteral("letterB"), QStringLiteral("b")},
        {QStringLiteral("safeText"), safe(QStringLiteral("abc"))},
        {QStringLiteral("safeB"), safe(QStringLiteral("b"))},
        {QStringLiteral("emptySafe"), safe(QString())},
        {QStringLiteral("list"),
         QVariantList {1, 2, QStringLiteral("a"), QStringLiteral("abc"), true}},
        {QStringLiteral("otherList"), QVariantList {1, 2, QStringLiteral("a")}},
        {QStringLiteral("emptyList"), QVariantList()},
        {QStringLiteral("names"), QStringList {QStringLiteral("x"), QStringLiteral("abc")}},
        {QStringLiteral("map"),
         QVariantMap {{QStringLiteral("a"), 1},
                      {QStringLiteral("abc"), 0},
                      {QStringLiteral("1"), QStringLiteral("one")}}},
        {QStringLiteral("emptyMap"), QVariantMap()},
        {QStringLiteral("hash"), QVariantHash {{QStringLiteral("abc"), 1}}},
        {QStringLiteral("emptyHash"), QVariantHash()},
        {QStringLiteral("nothing"), QVariant()},
    };
}

QVariantHash conditionData()
{
    QVariantHash data;
    QVariantList values;
    // Each value goes in twice, under its name and into the list. The hash keeps no order, so the
    // list is what gives the loops over "values" a fixed one. A value that is itself a list is
    // appended as one QVariant and not item by item, so "values" has as many items as there are
    // names.
    for (const auto &[name, value] : namedValues()) {
        data.insert(name, value);
        values << value;
    }
    data.insert(QStringLiteral("values"), values);
    // Three points, so that a loop has a first, a middle and a last round that differ. They
    // include a negative number, fractions and a zero.
    data.insert(QStringLiteral("points"),
                QVariantList {point(0.5, 1.25), point(-2, 3), point(0.1, 0)});
    data.insert(QStringLiteral("fixture"),
                QVariantMap {{QStringLiteral("isCircle"), true},
                             {QStringLiteral("isSensor"), false},
                             {QStringLiteral("radius"), 0.5}});
    // A hash where fixture is a map, so that a dotted name such as body.bullet is looked up in
    // both kinds of container.
    data.insert(QStringLiteral("body"),
                QVariantHash {{QStringLiteral("bullet"), false},
                              {QStringLiteral("fixtures"), QVariantList {1, 2}}});
    return data;
}

// T where the condition holds, F where it does not.
QString truth(const QString &condition)
{
    // The condition is joined in as it is, so operators and quotes reach the tag untouched. One
    // letter comes out per condition, which lets many results stand side by side: for zero, the
    // truth and its negation give "FT".
    return QStringLiteral("{% if ") + condition + QStringLiteral(" %}T{% else %}F{% endif %}");
}

} // namespace

class TestIfTag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before the other tests and runs none of them if it fails. The function
    // ending in _data runs before the test of the same name and supplies its rows.
    void initTestCase();
    void theProgramsIfIsNotTheEngines();
    void rendersAsTheEnginesIf_data();
    void rendersAsTheEnginesIf();

private:
    // One object serves every row, since QTest calls all the slots on the same instance.
    TemplateEngines m_engines;
};

void TestIfTag::initTestCase()
{
    // The text returned is compared with an empty one, so that a failed set-up shows its message
    // in the test's output.
    QCOMPARE(m_engines.setUp(), QString());
}

void TestIfTag::theProgramsIfIsNotTheEngines()
{
    // Were the tag taken from the engine on both sides, every comparison below would hold without
    // testing anything.
    m_engines.expectOwnNodes(QStringLiteral("{% if yes %}a{% else %}b{% endif %}"),
                             QStringLiteral("IfNode"));
}

void TestIfTag::rendersAsTheEnginesIf_data()
{
    // Each row must stream its values in the order of these columns, the text first and then the
    // flag, and with these types.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fails");

    for (const auto &[name, value] : namedValues()) {
        // The plus binds tighter than the stream operator, so both conditions form one template. A
        // value is asked for plainly and under "not", as the two need not go through the same
        // code.
        QTest::addRow("truth of %s", qPrintable(name))
            << truth(name) + truth(QStringLiteral("not ") + name) << false;
    }
    // Here a value is reached through the loop's variable instead of its own name.
    QTest::newRow("truth of each value in a loop")
        << "{% for v in values %}" + truth(QStringLiteral("v")) + "{% endfor %}" << false;
    // Both loops run over all 30 values, so a row covers 900 pairs, each value against itself and
    // every two in both orders. The semicolon ends the group of one left value: the group tells a,
    // and the place of the letter within it tells b.
    for (const char *comparison : {"==", "!=", "<", ">", "<=", ">=", "in", "not in"}) {
        QTest::addRow("%s over every pair of values", comparison)
            << "{% for a in values %}{% for b in values %}"
                + truth(QStringLiteral("a %1 b").arg(QLatin1String(comparison)))
                + "{% endfor %};{% endfor %}"
            << false;
    }

    // The rows on precedence use values for which the wrong grouping gives another letter. "yes or
    // no and no" is T when "and" goes first, but F when read as (yes or no) and no. Likewise "not
    // one == two" is T as not (one == two) and F as (not one) == two. In the row with filters on
    // both sides, the 3 letters of "abc" meet a list of 5 items less 2.
    const std::vector<std::pair<const char *, const char *>> conditions {
        {"or", "no or yes"},
        {"or of falses", "no or zero or emptyText"},
        {"and", "yes and one"},
        {"and with a false", "yes and emptyList"},
        {"and binds tighter than or", "yes or no and no"},
        {"and binds tighter than or, right", "no and no or yes"},
        {"not binds tighter than and", "not no and no"},
        {"not binds looser than a comparison", "not one == two"},
        {"not binds looser than in", "not text in list"},
        {"in binds looser than a comparison", "yes in list == yes"},
        {"in binds looser than an order", "missing in list < yes"},
        {"not, and, or", "not zero and one or no"},
        {"not not", "not not yes"},
        {"not not not", "not not not one"},
        {"not binds looser than not in", "not missing not in names"},
        {"equality chained", "one == one == yes"},
        {"equality chained the other way", "yes == one == one"},
        {"order chained", "zero < one < two"},
        {"order chained, falling", "two > one > zero"},
        {"in chained", "text in names in list"},
        {"equal numbers", "one == 1"},
        {"int and double", "one == 1.0"},
        {"int and unsigned", "one == unsignedOne"},
        {"double and float", "half == floatHalf"},
        {"number and text", "one == oneText"},
        {"literal and text", "\"abc\" == text"},
        {"literal and safe text", "'abc' == safeText"},
        {"text and safe text", "text == safeText"},
        {"unequal literal", "\"abd\" != text"},
        {"bool and number", "yes == one"},
        {"nothing and nothing", "nothing == nothing"},
        {"missing and nothing", "missing == nothing"},
        {"two missing names", "missing != other"},
        {"lists", "otherList == otherList"},
        {"different lists", "otherList != list"},
        {"maps", "map == map"},
        {"ordered numbers", "minusOne < zero"},
        {"ordered mixed numbers", "half < one"},
        {"big number", "big > 1000"},
        {"ordered texts", "text < \"abd\""},
        {"ordered literals", "\"b\" > \"a\""},
        {"ordered literals, turned", "\"a\" > \"b\""},
        {"ordered across case", "upperText < text"},
        {"ordered number and text", "two > oneText"},
        {"ordered invalid", "nothing < one"},
        {"ordered lists", "otherList < list"},
        {"at least", "two >= 2"},
        {"at most", "half <= 0.5"},
        {"text in text", "\"b\" in text"},
        {"text not in text", "\"d\" not in text"},
        {"safe text in text", "safeB in text"},
        {"text in safe text", "letterB in safeText"},
        {"empty text in empty text", "\"\" in emptyText"},
        {"list in text", "list in text"},
        {"number in text", "one in text"},
        {"nothing in text", "nothing in text"},
        {"text in a list", "text in list"},
        {"literal in a list", "\"a\" in list"},
        {"number in a list", "2 in list"},
        {"number text in a list", "\"2\" in list"},
        {"bool in a list", "yes in list"},
        {"double in a list", "2.0 in list"},
        {"text in a string list", "\"abc\" in names"},
        {"text not in a string list", "\"y\" not in names"},
        {"key in a map", "\"abc\" in map"},
        {"number key in a map", "1 in map"},
        {"missing key in a map", "\"b\" in map"},
        {"key in a hash", "text in hash"},
        {"key in an empty map", "\"a\" not in emptyMap"},
        {"in a number", "one in two"},
        {"in nothing", "text in nothing"},
        {"not in nothing", "text not in nothing"},
        {"in missing", "missing in missing"},
        {"length of a list", "list|length > 2"},
        {"length of an empty list", "emptyList|length"},
        {"upper", "text|upper == upperText"},
        {"join", "names|join:\",\" == \"x,abc\""},
        {"first letter", "text|first in \"abc\""},
        {"default", "missing|default:\"x\" == \"x\""},
        {"filter on both sides", "text|length == list|length|add:-2"},
        {"a text literal", "\"a\""},
        {"an empty text literal", "\"\""},
        {"a zero literal", "0"},
        {"a fraction literal", "1.5"},
        {"a negative literal", "-1"},
        {"a zero text literal", "\"0\""},
        {"a quoted text with blanks", "\"a b\" != text"},
        {"a translated literal", "_(\"x\")"},
        {"a translated literal compared", "_(\"x\") == \"x\""},
        {"a translated name", "_(text) == text"},
        {"a missing name", "missing"},
        {"not a missing name", "not missing"},
        {"a missing path", "missing.x.y"},
        {"a map's entry", "map.a == 1"},
        {"a map's missing entry", "map.b"},
        {"a map's entry that is zero", "map.abc"},
        {"a list's item", "list.0 == 1"},
        {"a list's item past its end", "list.9"},
        {"a map's items", "map.items"},
        {"a map's keys", "\"abc\" in map.keys"},
        {"a fixture's flag", "fixture.isCircle"},
        {"a fixture's other flag", "fixture.isSensor"},
        {"a fixture's number", "fixture.radius > 0.25"},
        {"a body's flag", "body.bullet"},
        {"a body's list", "body.fixtures"},
        {"a string list's item", "names.1 == \"abc\""},
        {"an attribute of text", "text.upper"},
        {"an enumeration value", "Qt.red"},
        {"equal enumeration values", "Qt.red == Qt.red"},
        {"unequal enumeration values", "Qt.red == Qt.green"},
        {"an enumeration value and a number", "Qt.AlignLeft == 1"},
        {"a whole enumeration", "Qt.GlobalColor"},
        {"operators as names' parts", "or.and or not.in"},
    };
    for (const auto &[name, condition] : conditions)
        QTest::newRow(name) << truth(QLatin1String(condition)) << false;

    // The separator depends on the round: the text comes to (0.5,1.25),(-2,3),(0.1,0) with no
    // comma after the last point.
    QTest::newRow("points and separators")
        << "{% for p in points %}({{ p.x }},{{ p.y }}){% if not forloop.last %},{% endif %}"
           "{% endfor %}"
        << false;
    QTest::newRow("first, last and the rest")
        << "{% for p in points %}{% if forloop.first %}<{% elif forloop.last %}>{% else %}|"
           "{% endif %}{{ p.x }}{% endfor %}"
        << false;
    // Only the last outer round writes, and there only the inner rounds after the first, which
    // leaves the y of the second and third points, 3 and 0.
    QTest::newRow("outer loop's record")
        << "{% for p in points %}{% for q in points %}{% if forloop.parentloop.last and "
           "not forloop.first %}{{ q.y }}{% endif %}{% endfor %}{% endfor %}"
        << false;
    // The line breaks and blanks around the tags count here, as they are part of the text that is
    // compared.
    QTest::newRow("tags on lines of their own")
        << "{% for p in points %}\n{% if forloop.first %}\n  {{ p.x }}\n{% else %}\n  -\n"
           "{% endif %}\n{% endfor %}\nend\n"
        << false;
    QTest::newRow("if without else")
        << "a{% if no %}x{% endif %}b{% if yes %}y{% endif %}c" << false;
    QTest::newRow("elif chain")
        << "{% for v in values %}{% if v == 0 %}z{% elif v == 1 %}o{% elif v %}t"
           "{% else %}f{% endif %}{% endfor %}"
        << false;
    // The first bracket stays empty, as neither no nor zero holds; the second gets its b from one.
    QTest::newRow("elif without else")
        << "[{% if no %}a{% elif zero %}b{% endif %}][{% if no %}a{% elif one %}b{% endif %}]"
        << false;
    QTest::newRow("ifs within branches")
        << "{% if yes %}{% if no %}a{% else %}{% if one %}b{% endif %}{% endif %}{% else %}"
           "{% if yes %}c{% endif %}{% endif %}"
        << false;
    QTest::newRow("values within branches")
        << "{% if yes %}{{ text }}{{ list|length }}{% else %}{{ missing }}{% endif %}" << false;
    QTest::newRow("loops within branches")
        << "{% if list %}{% for n in names %}{{ n }}{% endfor %}{% endif %}" << false;
    // Extra words after endif are accepted, while the same after else is among the failures below.
    QTest::newRow("endif with words") << "{% if yes %}a{% endif yes %}b" << false;
    for (const char *tag : {"ifequal", "ifnotequal"}) {
        // The marker %1 stands four times and one arg() fills them all, so the opening and closing
        // tags always match. The other percent signs are left alone, as no digit follows them.
        QTest::addRow("%s over every pair of values", tag)
            << QStringLiteral("{% for a in values %}{% for b in values %}{% %1 a b %}y{% else %}n"
                              "{% end%1 %}{% endfor %}{% endfor %}{% %1 list names %}l{% end%1 %}")
                   .arg(QLatin1String(tag))
            << false;
    }

    // Whole templates and not conditions, since truth() would add the else and endif that several
    // of these must lack. The row with an unknown filter after a grammar error holds two mistakes,
    // so it matters which is met first.
    const std::vector<std::pair<const char *, const char *>> failures {
        {"no condition", "{% if %}a{% endif %}"},
        {"two operands", "{% if yes no %}a{% endif %}"},
        {"an operator alone", "{% if and %}a{% endif %}"},
        {"not alone", "{% if not %}a{% endif %}"},
        {"nothing right of ==", "{% if yes == %}a{% endif %}"},
        {"nothing left of or", "{% if or yes %}a{% endif %}"},
        {"two comparisons in a row", "{% if one == == one %}a{% endif %}"},
        {"not as an infix", "{% if yes not no %}a{% endif %}"},
        {"not in alone", "{% if not in list %}a{% endif %}"},
        {"not in at the end", "{% if text not in %}a{% endif %}"},
        {"in at the end", "{% if text in %}a{% endif %}"},
        {"unknown operator", "{% if one <> two %}a{% endif %}"},
        {"operator without blanks", "{% if one==two %}a{% endif %}"},
        {"unknown filter", "{% if text|nofilter %}a{% endif %}"},
        {"unknown filter after a grammar error", "{% if yes no and text|nofilter %}a{% endif %}"},
        {"name with an underscore", "{% if _text %}a{% endif %}"},
        {"name ending in a dot", "{% if text. %}a{% endif %}"},
        {"without endif", "{% if yes %}a"},
        {"else without endif", "{% if yes %}a{% else %}b"},
        {"else twice", "{% if yes %}a{% else %}b{% else %}c{% endif %}"},
        {"elif after else", "{% if no %}a{% else %}b{% elif yes %}c{% endif %}"},
        {"elif without a condition", "{% if no %}a{% elif %}b{% endif %}"},
        {"elif with a bad condition", "{% if no %}a{% elif yes yes %}b{% endif %}"},
        {"else with words", "{% if no %}a{% else no %}b{% endif %}"},
        {"endif alone", "{% endif %}"},
        {"another tag's end inside", "{% if yes %}a{% endfor %}{% endif %}"},
        {"error in a branch", "{% if yes %}{{ text|nofilter }}{% endif %}"},
        {"ifequal of one value", "{% ifequal yes %}a{% endifequal %}"},
        {"ifnotequal of three values", "{% ifnotequal yes no one %}a{% endifnotequal %}"},
        {"ifequal without its end", "{% ifequal yes no %}a{% else %}b"},
        {"ifequal closed by ifnotequal's end", "{% ifequal yes no %}a{% endifnotequal %}"},
    };
    for (const auto &[name, text] : failures)
        QTest::newRow(name) << QString::fromLatin1(text) << true;
}

void TestIfTag::rendersAsTheEnginesIf()
{
    QFETCH(QString, text);
    QFETCH(bool, fails);
    // The data is built anew for each row, so no row depends on what an earlier one did with it.
    m_engines.expectSameRender(text, fails, conditionData());
}

VELTRANE_TEST_GUILESS_MAIN(TestIfTag)
#include "tst_iftag.moc"
