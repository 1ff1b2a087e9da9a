/*
 * Runs small templates through the program's engine and the engine left as it is, over one set of
 * data, and wants the two to agree. Both engines live in m_engines, which every test shares, so
 * initTestCase() has to set it up first. The comparison means something only if the two sides run
 * different loops, which is settled before it. The remaining tests ask what a rendered text cannot
 * show: how the program's loop fails on names it cannot use, which loops bind their names outside
 * the context, and which ones may render their turns apart.
 */
#include "templateengines.h"
#include "templatetags/asidereader.h"
#include "testmain.h"

#include <QTest>

// The program's for tag renders what the engine's own renders, the loop
// record (forloop) and its quirks included, with the tag libraries a
// publish uses; the engine's own comes from an engine left as it is.
namespace {

// Keyed by x and y, so that a template can read pt.x and a loop can unpack "for x, y" by
// attribute.
QVariantMap point(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

QVariantMap body(const QString &name, const QVariantList &fixtures)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("fixtures"), fixtures}};
}

QVariantMap fixture(double density, const QVariantList &polygons)
{
    return {{QStringLiteral("density"), density}, {QStringLiteral("polygons"), polygons}};
}

// Data shaped as a publish's: bodies of fixtures of polygons of points, and
// one of each other kind a loop may be handed.
QVariantHash loopData()
{
    // Two polygons of unequal length, two points and one, so that forloop.last falls on a
    // different turn in each.
    const QVariantList hullPolygons {QVariantList {point(0.5, 1.25), point(2, 3.75)},
                                     QVariantList {point(-1, 0.1)}};
    // Each depth has a list that ends early: hull's second fixture has density 0 and no polygons,
    // and flag has no fixtures. Loops three deep therefore reach a polygon three times, twice
    // under hull and once under wheel.
    const QVariantList bodies {
        body(QStringLiteral("hull"), {fixture(1.5, hullPolygons), fixture(0, QVariantList())}),
        body(QStringLiteral("wheel"),
             {fixture(2.25, {QVariantList {point(1e-3, 1e6), point(1.0 / 3, 2.5e-7)}})}),
        body(QStringLiteral("flag"), QVariantList()),
    };
    // Rows lean on the exact shapes here. The matrix has an empty third row, pairs holds lists of
    // two, three and one values, and mixed puts two lists before a map. A change to any of them
    // changes what the rows below exercise, though they may still pass.
    return {
        {QStringLiteral("bodies"), bodies},
        {QStringLiteral("points"), QVariantList {point(0.5, 1.25), point(-2, 3), point(0.1, 0)}},
        {QStringLiteral("matrix"),
         QVariantList {QVariantList {1, 2}, QVariantList {3, 4, 5}, QVariantList(),
                       QVariantList {6}}},
        {QStringLiteral("pairs"),
         QVariantList {QVariantList {1, QStringLiteral("one")},
                       QVariantList {2, QStringLiteral("two"), true}, QVariantList {3}}},
        {QStringLiteral("repeats"), QVariantList {1, 1, 2, 2, 2, 3, 1}},
        {QStringLiteral("mixed"),
         QVariantList {QVariantList {1, 2}, QVariantList {3}, point(4, 5)}},
        {QStringLiteral("names"), QStringList {QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("empty"), QVariantList()},
        {QStringLiteral("text"), QStringLiteral("abc")},
        {QStringLiteral("map"),
         QVariantMap {
             {QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}, {QStringLiteral("c"), 3}}},
        {QStringLiteral("hash"), QVariantHash {{QStringLiteral("k"), 1}}},
        {QStringLiteral("number"), 42},
        {QStringLiteral("nothing"), QVariant()},
    };
}

} // namespace

// Qt Test runs the slots in the order they are declared and feeds each one from the slot of the
// same name ending in _data. When initTestCase() fails, none of the others run.
class TestForTag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theProgramsLoopIsNotTheEngines();
    void rendersAsTheEnginesLoop_data();
    void rendersAsTheEnginesLoop();
    void namesTheEngineCannotReadFailTheRender_data();
    void namesTheEngineCannotReadFailTheRender();
    void loopsBindAsideWhereTheirBodiesAllow_data();
    void loopsBindAsideWhereTheirBodiesAllow();
    void turnsRenderApartWhereTheirBodiesKeepToThem_data();
    void turnsRenderApartWhereTheirBodiesKeepToThem();

private:
    TemplateEngines m_engines;
};

void TestForTag::initTestCase()
{
    QCOMPARE(m_engines.setUp(), QString());
}

void TestForTag::theProgramsLoopIsNotTheEngines()
{
    // Were the program's tag library not picked up, both engines would build the same node and
    // every comparison below would pass without testing anything.
    m_engines.expectOwnNodes(QStringLiteral("{% for x in points %}{% endfor %}"),
                             QStringLiteral("ForNode"));
}

void TestForTag::rendersAsTheEnginesLoop_data()
{
    QTest::addColumn<QString>("text");
    // Whether the template is expected to fail, be it while it is parsed or while it renders.
    QTest::addColumn<bool>("fails");

    // All the plain counters in one piece. On the first of three turns the four numbers read 0132,
    // followed by first and last; a loop that miscounts from either end shows at once.
    const QString record
        = QStringLiteral("{{ forloop.counter0 }}{{ forloop.counter }}{{ forloop.revcounter }}"
                         "{{ forloop.revcounter0 }}{{ forloop.first }}{{ forloop.last }}");
    QTest::newRow("loop over maps")
        << "{% for b in bodies %}{{ b.name }}:" + record + ";{% endfor %}" << false;
    QTest::newRow("points with fractions")
        << "{% for p in points %}({{ p.x }},{{ p.y }}){% if not forloop.last %},{% endif %}"
           "{% endfor %}"
        << false;
    QTest::newRow("list of strings")
        << "{% for n in names %}{{ n }}{{ forloop.revcounter }}{% endfor %}" << false;
    QTest::newRow("tags on lines of their own")
        << "{% for p in points %}\n  {{ p.x }}\n{% endfor %}\nend\n"
        << false;
    // The slice leaves hull and wheel, so forloop.last has to come true on wheel: the record
    // counts the filtered list, not the one in the data. The second loop takes the three letters
    // of "abc".
    QTest::newRow("filtered list")
        << "{% for b in bodies|slice:\":2\" %}{{ b.name }}{{ forloop.last }}{% endfor %}"
           "{% for c in text|make_list %}{{ c }}{{ forloop.counter }}{% endfor %}"
        << false;

    // The inner loop filters a value that belongs to the outer one. Only flag has an A to lose:
    // its name turns to FLAG and then to FLG, on each of the three points.
    QTest::newRow("filters of an outer loop's item, held aside")
        << "{% for b in bodies %}{% for p in points %}{{ b.name|upper|cut:\"A\" }}"
           "{{ p.x|add:1 }}{{ p|length }}{{ b.name|default:'<'|escape }}{% endfor %}{% endfor %}"
        << false;
    // Two parentloop steps lead from a polygon to its body. The three brackets open with 1/1/1 and
    // 2/1/1 for hull's polygons and 1/1/2 for wheel's.
    QTest::newRow("three deep")
        << "{% for b in bodies %}{% for f in b.fixtures %}{% for poly in f.polygons %}["
           "{{ forloop.counter }}/{{ forloop.parentloop.counter }}/"
           "{{ forloop.parentloop.parentloop.counter }} {{ forloop.parentloop.parentloop.last }} "
           "{{ forloop.parentloop.revcounter0 }} {{ forloop.parentloop.first }}]"
           "{% endfor %}{% endfor %}{% endfor %}"
        << false;
    QTest::newRow("four deep")
        << "{% for b in bodies %}{% for f in b.fixtures %}{% for poly in f.polygons %}"
           "{% for pt in poly %}{{ pt.x }}:{{ forloop.counter0 }}"
           "{{ forloop.parentloop.parentloop.parentloop.counter }}"
           "{{ forloop.parentloop.parentloop.parentloop.revcounter0 }}"
           "{{ forloop.parentloop.parentloop.first }}{{ forloop.parentloop.last }}"
           "{{ forloop.revcounter }};{% endfor %}{% endfor %}{% endfor %}{% endfor %}"
        << false;
    // Two nested loops have one real parent between them, yet the inner body asks for four. What
    // the further steps give is a quirk of the engine's records, and the program's loop has to
    // repeat it. The outer loop takes four turns, so that a chain which changes from one turn to
    // the next is seen.
    QTest::newRow("parentloop chains grow over the outer turns")
        << "{% for row in matrix %}{% for n in row %}{{ n }}<{{ forloop.parentloop.counter }}"
           "{{ forloop.parentloop.parentloop.counter }}"
           "{{ forloop.parentloop.parentloop.parentloop.counter }}"
           "{{ forloop.parentloop.parentloop.parentloop.parentloop.counter }}>{% endfor %}"
           "{{ forloop.parentloop.counter }}{{ forloop.parentloop.parentloop.last }}|{% endfor %}"
        << false;
    // Once an inner loop is done, forloop has to mean the outer record again, with that record's
    // own count. The polygon loop is empty on purpose: it matters only for what it leaves behind.
    QTest::newRow("outer record after its inner loops")
        << "{% for b in bodies %}{% for f in b.fixtures %}{% for poly in f.polygons %}"
           "{% endfor %}{{ forloop.counter }}{{ forloop.parentloop.counter }}{% endfor %}"
           "{{ forloop.counter }}{{ forloop.parentloop.counter }}"
           "{{ forloop.parentloop.parentloop.counter }};{% endfor %}"
        << false;
    QTest::newRow("loop over the same list inside")
        << "{% for p in points %}{% for q in points %}{{ q.x }}{{ forloop.counter }}"
           "{{ forloop.parentloop.counter }}{{ forloop.parentloop.last }},{% endfor %}"
           "{{ p.x }}{{ forloop.counter }};{% endfor %}"
        << false;

    QTest::newRow("reversed") << "{% for p in points reversed %}{{ p.x }}" + record
            + ";{% endfor %}" << false;
    // The items come as 6, then none, then 5 4 3, then 2 1, while the counters still run upwards:
    // the inner turns read 1, 3 and 4 from parentloop.counter.
    QTest::newRow("reversed inside reversed")
        << "{% for row in matrix reversed %}{% for n in row reversed %}{{ n }}"
           "{{ forloop.parentloop.counter }}{{ forloop.first }}{% endfor %};{% endfor %}"
        << false;
    QTest::newRow("reversed string list")
        << "{% for c in text|make_list reversed %}{{ c }}{% endfor %}" << false;

    // For two names, pairs holds one list that fits, one with a value too many and one with a
    // value too few.
    QTest::newRow("unpacking lists")
        << "{% for a, b in pairs %}{{ a }}={{ b }}{{ forloop.counter }};{% endfor %}" << false;
    // With four names every list falls short, leaving two, one and three names without a value.
    QTest::newRow("unpacking into more names than values")
        << "{% for a, b, c, d in pairs %}[{{ a }}{{ b }}{{ c }}{{ d }}]{% endfor %}" << false;
    QTest::newRow("unpacking names with blanks around their commas")
        << "{% for a , b in pairs %}{{ b }}{{ a }}{% endfor %}" << false;
    // The map is written down as b, a, c, but QVariantMap keeps its keys sorted, so the loop meets
    // a, b, c.
    QTest::newRow("unpacking a map's items")
        << "{% for k, v in map.items %}{{ k }}={{ v }}{{ forloop.last }},{% endfor %}" << false;
    // An item that is no list is asked for each name as an attribute, so the names must be keys of
    // the maps. The first loop gives hull:2;wheel:1;flag:0; and the second starts from the last
    // point.
    QTest::newRow("unpacking attributes of maps")
        << "{% for name, fixtures in bodies %}{{ name }}:{{ fixtures|length }};{% endfor %}"
           "{% for x, y in points reversed %}{{ x }},{{ y }};{% endfor %}"
        << false;
    QTest::newRow("unpacking attributes of numbers")
        << "{% for a, b in repeats %}[{{ a }}{{ b }}]{% endfor %}" << false;
    QTest::newRow("unpacking a name that reads as a number")
        << "{% for x, a-1 in points %}{{ x }}{{ a }}{% endfor %}" << false;
    QTest::newRow("unpacking a name that cannot be read")
        << "{% for x, a:b in points %}{{ x }}{% endfor %}" << true;
    // The name that fails over maps passes over lists: a list hands out its values by place, and
    // the name is never looked up in an item.
    QTest::newRow("unpacking a name that cannot be read from lists")
        << "{% for x, a:b in pairs %}{{ x }}{% endfor %}" << false;

    // Not all of these are keys of the data: "missing" is absent, "names.5" lies past a list of
    // two, and the long path leads to the empty polygons of hull's second fixture.
    for (const char *value : {"empty", "text", "map", "hash", "number", "nothing", "missing",
                              "bodies.0.fixtures.1.polygons", "names.5"}) {
        // arg() replaces only a percent sign followed by a digit, so those of the template's tags
        // stay as they are.
        QTest::addRow("empty branch for %s", value)
            << QStringLiteral("a{% for x in %1 %}[{{ x }}{{ forloop.counter }}]{% empty %}none "
                              "{{ forloop.counter }}{% endfor %}b")
                   .arg(QLatin1String(value))
            << false;
    }
    QTest::newRow("nothing and no empty branch")
        << "a{% for x in nothing %}x{% endfor %}{% for x in empty %}x{% endfor %}b" << false;
    // Inside the empty branch forloop is still the body's record. For flag, the third body, that
    // gives "none33;": one 3 from the branch and one from after the inner loop.
    QTest::newRow("empty branch inside a loop")
        << "{% for b in bodies %}{% for f in b.fixtures %}{{ f.density }}{% empty %}"
           "none{{ forloop.counter }}{% endfor %}{{ forloop.counter }};{% endfor %}"
        << false;
    // A loop without names gets by only because its list is empty. Over points the same tags fail
    // the render, as namesTheEngineCannotReadFailTheRender() expects.
    QTest::newRow("no names over nothing")
        << "{% for , in empty %}x{% empty %}none{% endfor %}"
           "{% for in empty reversed %}x{% empty %}none{% endfor %}"
        << false;

    // The name f has to hold on to the body's record while the inner loop puts its own under
    // forloop. The first body gives 111,121,131, where only the middle digit, the inner counter,
    // moves.
    QTest::newRow("record kept with with across inner turns")
        << "{% for b in bodies %}{% with forloop as f %}{% for p in points %}{{ f.counter }}"
           "{{ forloop.counter }}{{ forloop.parentloop.counter }},{% endfor %}{{ f.counter }}"
           "{{ f.parentloop.counter }}{{ forloop.parentloop.counter }}{% endwith %}"
           "{{ forloop.counter }}{{ forloop.parentloop.counter }};{% endfor %}"
        << false;
    QTest::newRow("inner record kept with with")
        << "{% for p in points %}{% with forloop as f %}{% for q in points %}{% endfor %}"
           "{{ f.counter }}{{ f.last }}{{ forloop.counter }}{{ forloop.parentloop.counter }}"
           "{% endwith %}{{ forloop.counter }};{% endfor %}"
        << false;
    QTest::newRow("parent record kept with with")
        << "{% for row in matrix %}{% for n in row %}{% with forloop.parentloop as up %}"
           "{% for m in row %}{{ up.counter }}{{ forloop.parentloop.parentloop.counter }}"
           "{% endfor %}{% endwith %}{% endfor %};{% endfor %}"
        << false;
    // Prints the keys as well as the values, so a record with a key more or less, or with its keys
    // in another order, shows here even when every counter is right.
    QTest::newRow("items of the record")
        << "{% for n in names %}{% for k, v in forloop.items %}{{ k }}={{ v }},{% endfor %};"
           "{% endfor %}"
        << false;
    // The item and the record compete for one name. One read wants a body's key and the other a
    // counter, which tells the two apart.
    QTest::newRow("loop name forloop")
        << "{% for forloop in bodies %}{{ forloop.name }}{{ forloop.counter }};{% endfor %}"
        << false;

    QTest::newRow("aside: a publish's points")
        << "{% for b in bodies %}{% for f in b.fixtures %}{{ f.density|default:0 }}"
           "{% for poly in f.polygons %}[{% for pt in poly %}{\"x\": {{ pt.x }}, \"y\": {{ pt.y }}}"
           "{% if not forloop.last %}, {% endif %}{% endfor %}]{% if not forloop.last %},"
           "{% endif %}{% endfor %}{% endfor %}{% endfor %}"
        << false;
    // The rows hold 2, 3, 0 and 1 numbers, so the innermost body renders 4 + 9 + 0 + 1 = 14 times.
    // The record is printed again after each inner loop, where a count left over from that loop
    // would show.
    QTest::newRow("aside: every counter, three loops deep")
        << "{% for row in matrix %}{% for n in row %}{% for m in row reversed %}{{ n }}{{ m }}"
        + record + "{% endfor %}" + record + "{% endfor %}" + record + "|{% endfor %}"
        << false;
    QTest::newRow("aside: the outer record after aside loops")
        << "{% for b in bodies %}{% for f in b.fixtures %}{% for poly in f.polygons %}{{ poly.0.x }}"
           "{% endfor %}{{ forloop.counter }}{% endfor %}{{ forloop.parentloop.counter }}"
           "{{ forloop.parentloop.parentloop.counter }}{{ forloop.counter }};{% endfor %}"
        << false;
    QTest::newRow("aside: the outer record's chain after aside loops within aside loops")
        << "{% for row in matrix %}{% for n in row %}{% for m in row %}{% endfor %}{% endfor %}"
           "{{ forloop.parentloop.parentloop.counter }},"
           "{{ forloop.parentloop.parentloop.parentloop.counter }}|{% endfor %}"
        << false;
    // A loop's name hides data and outer names only while the loop runs. After the matrix loop
    // points.name is the body's again, the next loop finds the list of points, and the last read
    // of text gives "abc".
    QTest::newRow("aside: names shadowing data and outer names")
        << "{% for points in bodies %}{{ points.name }}{% for points in matrix %}{{ points }}"
           "{% endfor %}{{ points.name }};{% endfor %}{% for p in points %}{{ p.x }}{% endfor %}"
           "{% for text in names %}{{ text }}{% endfor %}{{ text }}"
        << false;
    // Neither x nor y occurs in "abc", so the "in" test stays silent while the comparison with "x"
    // holds once.
    QTest::newRow("aside: text items as the context hands them out")
        << "{% for n in names %}{{ n }}{% if n == \"x\" %}={% endif %}{% if n in text %}<{% endif %}"
           "{% if n %}!{% endif %}{% endfor %}{% autoescape off %}{% for n in names %}{{ n }}"
           "{% endfor %}{% endautoescape %}"
        << false;
    // For the list of 1 and 2 the condition asks 2 > 2 and fails; for the point it is y = 5 that
    // makes it hold. In repeats, "two" follows three of the seven items.
    QTest::newRow("aside: other kinds of item")
        << "{% for x in mixed %}{{ x }}{{ x.0 }}{{ x.x }}{% if x.1 > 2 or x.y %}+{% endif %}"
           "{% endfor %}{% for r in repeats %}{{ r }}{% if r == 2 %}two{% endif %}{% endfor %}"
        << false;
    QTest::newRow("aside: empty branches read the outer loop")
        << "{% for row in matrix %}{% for n in row %}{{ n }}{% empty %}none{{ forloop.counter }}"
           "{{ forloop.last }}{% endfor %}{{ forloop.first }};{% endfor %}"
           "{% for x in empty %}x{% empty %}{{ forloop.counter }}{% endfor %}"
        << false;
    // Every inner list hangs on the item of the loop around it and has to be read anew on each
    // turn. Reversed, flag comes first and adds nothing but its name.
    QTest::newRow("aside: lists from the items of outer loops")
        << "{% for b in bodies reversed %}{% for f in b.fixtures %}{% for poly in f.polygons %}"
           "{% for pt in poly reversed %}{{ pt.y }}{{ b.name }}{{ forloop.revcounter }}"
           "{% endfor %}{% endfor %}{% endfor %}{{ b.name }}{% endfor %}"
        << false;
    QTest::newRow("aside: a record key that is no counter")
        << "{% for p in points %}{{ forloop.counter }}{{ forloop.nothing }}{% endfor %}" << false;
    QTest::newRow("aside: the loop of a turn that fails")
        << "{% for row in matrix %}{% for n in row %}{{ n }}{% endfor %}"
           "{% for x, a:b in mixed %}{{ x }}{% endfor %}{% endfor %}"
        << true;

    // Each turn is compared with the one before it, not with all earlier ones. From 1 1 2 2 2 3 1
    // the value is printed on turns 1, 3, 6 and 7, the last being a 1 seen before.
    QTest::newRow("ifchanged") << "{% for n in repeats %}{% ifchanged %}{{ n }}{% endifchanged %}"
                                  "{{ forloop.counter }}{% endfor %}"
                               << false;
    QTest::newRow("ifchanged of a value with an else")
        << "{% for n in repeats %}{% ifchanged n %}{{ n }}{% else %}={% endifchanged %}"
           "{{ forloop.revcounter }}{% endfor %}"
        << false;
    // The name appears once for each body that has polygons: before hull's first polygon but not
    // its second, and again at wheel. The tag has to see the body's count two records up.
    QTest::newRow("ifchanged of the outer turn")
        << "{% for b in bodies %}{% for f in b.fixtures %}{% for poly in f.polygons %}"
           "{% ifchanged forloop.parentloop.parentloop.counter %}<{{ b.name }}>"
           "{% endifchanged %}{{ forloop.counter }}{{ forloop.parentloop.counter }}"
           "{% endfor %}{% endfor %}{% endfor %}"
        << false;
    // Three letters over four rows do not come out even, so whether the inner cycle starts afresh
    // or goes on when the next point begins makes a difference to the text.
    QTest::newRow("cycle")
        << "{% for p in points %}{% cycle 'odd' 'even' %}{% for row in matrix %}"
           "{% cycle 'a' 'b' 'c' as letter %}{{ letter }}{{ forloop.parentloop.counter }}"
           "{% endfor %};{% endfor %}"
        << false;
    QTest::newRow("range inside")
        << "{% for p in points %}{% range 2 as i %}{{ i }}{{ forloop.counter }}{% endrange %}"
           "{% endfor %}"
        << false;

    // The list is not in the data: the engine reads the enumeration from Qt's own meta-object.
    QTest::newRow("whole enumeration")
        << "{% for c in Qt.GlobalColor %}{{ c }}:{{ c.key }}{{ forloop.last }},{% endfor %}"
        << false;
    QTest::newRow("whole enumeration reversed")
        << "{% for c in Qt.GlobalColor reversed %}{{ c }}{% endfor %}" << false;
    QTest::newRow("one value of an enumeration")
        << "{% for c in Qt.red %}{{ c }}{% empty %}none{% endfor %}" << false;

    QTest::newRow("three words") << "{% for x in %}{% endfor %}" << true;
    QTest::newRow("without in") << "{% for x on points %}{% endfor %}" << true;
    QTest::newRow("reversed without in") << "{% for x points reversed %}{% endfor %}" << true;
    QTest::newRow("a word after reversed")
        << "{% for x in points reversed again %}{% endfor %}" << true;
    QTest::newRow("without endfor") << "{% for x in points %}x" << true;
    QTest::newRow("empty without endfor") << "{% for x in points %}x{% empty %}y" << true;
    QTest::newRow("empty twice") << "{% for x in points %}x{% empty %}y{% empty %}z{% endfor %}"
                                 << true;
    // The one row among these ill-formed tags that is expected to render: words after endfor are
    // let pass.
    QTest::newRow("endfor with words") << "{% for x in points %}x{% endfor x %}y" << false;
    QTest::newRow("unreadable list") << "{% for x in poi!nts %}x{% endfor %}" << true;
    QTest::newRow("unknown filter") << "{% for x in points|nofilter %}x{% endfor %}" << true;
    QTest::newRow("endfor alone") << "{% endfor %}" << true;
    // The two lists that open mixed are unpacked by place and render. The point after them has to
    // be asked for a:b, so the failure comes on the third turn, when text has already been
    // written.
    QTest::newRow("error after some turns")
        << "{% for x, a:b in mixed %}{{ x }}{{ forloop.counter }}{% endfor %}" << true;
}

void TestForTag::rendersAsTheEnginesLoop()
{
    QFETCH(QString, text);
    QFETCH(bool, fails);
    // Each row gets data built anew, so nothing a render might do to it reaches the next row.
    m_engines.expectSameRender(text, fails, loopData());
}

void TestForTag::namesTheEngineCannotReadFailTheRender_data()
{
    QTest::addColumn<QString>("text");
    // The list must have items here, since over an empty one a loop without names takes its empty
    // branch and does not fail.
    QTest::newRow("no names") << "{% for , in points %}x{% endfor %}";
    QTest::newRow("no names, reversed") << "{% for in points reversed %}x{% endfor %}";
    QTest::newRow("a filter in a name") << "{% for a|upper, b in points %}x{% endfor %}";
    QTest::newRow("an unknown filter in a name")
        << "{% for a, b|nofilter in points %}x{% endfor %}";
}

// Where the engine's own loop reads what is not there (and ends the
// process), the program's fails the render.
void TestForTag::namesTheEngineCannotReadFailTheRender()
{
    QFETCH(QString, text);
    // Only the program's engine is run. The message is compared whole, so a change to its wording
    // in the tag has to be made here too.
    QCOMPARE(TemplateEngines::render(m_engines.own(), text, loopData()).error,
             QStringLiteral("'for' tag received invalid argument"));
}

void TestForTag::loopsBindAsideWhereTheirBodiesAllow_data()
{
    QTest::addColumn<QString>("text");
    // One word for each for loop of the text, an outer loop before those inside it: "aside" if it
    // binds its names outside the context, "context" if not.
    QTest::addColumn<QString>("aside");

    QTest::newRow("a publish's points")
        << "{% for f in fixtures %}{{ f.density|default:0 }}{% for poly in f.polygons %}"
           "{% for pt in poly %}{{ pt.x }}{% if not forloop.last %},{% endif %}{% endfor %}"
           "{% endfor %}{% endfor %}"
        << "aside aside aside";
    QTest::newRow("literals and operators")
        << "{% for p in points %}{% if p.x > 0 and not forloop.first or p.y == \"a\" %}{{ 1 }}"
           "{% elif p %}{% else %}{% endif %}{% empty %}none{% endfor %}"
        << "aside";
    // The inner loop of the first pair reads a parentloop, and that puts both loops in the
    // context. Printing the record whole or walking its items does the same, which makes five
    // loops without one aside.
    QTest::newRow("the record beyond its counters")
        << "{% for p in points %}{% for q in p %}{{ forloop.parentloop.counter }}{% endfor %}"
           "{% endfor %}{% for p in points %}{{ forloop }}{% endfor %}"
           "{% for p in points %}{% for k, v in forloop.items %}{% endfor %}{% endfor %}"
        << "context context context context context";
    // An argument written out, number or text, needs nothing from the context. A filter on the
    // list itself does not count against the loop either.
    QTest::newRow("filters of texts and numbers written out")
        << "{% for p in points %}{{ p.x|add:1 }}{% endfor %}"
           "{% for p in points|slice:\":2\" %}{{ p|length|add:\"-1.5e3\" }}{% endfor %}"
        << "aside aside";
    // Each of the first six loops has one thing that rules it out, such as p.y as an argument
    // where the row above has a plain 1. In the last pair "with" takes the outer record whole, so
    // that loop stays in the context while the empty one inside it goes aside.
    QTest::newRow("filters of names or the record, other tags, several names")
        << "{% for p in points %}{{ p.x|add:p.y }}{% endfor %}"
           "{% for p in points %}{{ forloop.counter|add:1 }}{% endfor %}"
           "{% for p in points %}{% cycle 'a' 'b' %}{% endfor %}"
           "{% for a, b in pairs %}{% endfor %}{% for forloop in points %}{% endfor %}"
           "{% for p in points %}{% for q in points %}{% endfor %}{% with forloop as q %}"
           "{% endwith %}{% endfor %}"
        << "context context context context context context aside";
    // A with may stand between loops that go aside, as long as it does not take the name forloop,
    // as the last one does.
    QTest::newRow("withs of items, counters and filtered values")
        << "{% for p in points %}{% with p as q %}{% with forloop.counter as c %}"
           "{% with q.x|add:1 as x %}{% for r in q %}{{ r }}{{ c }}{{ x }}{% endfor %}{% endwith %}"
           "{% endwith %}{% endwith %}{% endfor %}"
           "{% for p in points %}{% with p as forloop %}{% endwith %}{% endfor %}"
        << "aside aside context";
}

// Loops that bind their names aside render as the engine's loop (see
// rendersAsTheEnginesLoop); these are the loops that do, and those that
// cannot.
void TestForTag::loopsBindAsideWhereTheirBodiesAllow()
{
    QFETCH(QString, text);
    QFETCH(QString, aside);
    const Grantlee::Template parsed = m_engines.own().newTemplate(text, QStringLiteral("t"));
    // A template that did not parse would hold few loops or none, and the comparison at the end
    // would then hide the real cause.
    QCOMPARE(parsed->errorString(), QString());
    QStringList binding;
    // Children are listed depth first, an outer loop before its inner ones, which the order of the
    // expected words relies on. GCC and Clang give a global class a name like 11ForLoopNode; in a
    // namespace it would end in E, no loop would be found, and the final comparison would fail on
    // an empty text.
    for (const Grantlee::Node *node : parsed->findChildren<Grantlee::Node *>()) {
        // The program's nodes have no meta-object of their own.
        if (!QByteArray(typeid(*node).name()).endsWith("ForLoopNode"))
            continue;
        // Node knows nothing of AsideReader, so this casts across to the node's other base and
        // gives null where there is none.
        const auto *reader = dynamic_cast<const AsideReader *>(node);
        QVERIFY(reader);
        binding << (reader->readsLoopNamesAside() ? QStringLiteral("aside")
                                                       : QStringLiteral("context"));
    }
    QCOMPARE(binding.join(QLatin1Char(' ')), aside);
}

void TestForTag::turnsRenderApartWhereTheirBodiesKeepToThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("apart");

    QTest::newRow("a publish's bodies")
        << "{% for b in bodies %}\"{{ b.name|escapejs }}\"{% for f in b.fixtures %}"
           "{{ f.density|default:0 }}{% for poly in f.polygons %}{% for pt in poly %}{{ pt.x }}"
           "{% if not forloop.last %},{% endif %}{% endfor %}{% endfor %}"
           "{% if not forloop.last %},{% endif %}{% endfor %}{% endfor %}"
        << true;
    // Two parentloop steps from a polygon end at the record of the body's own turn, so nothing
    // outside that turn is needed.
    QTest::newRow("counters of the records made within the turn")
        << "{% for b in bodies %}{% for f in b.fixtures %}{{ forloop.parentloop.counter }}"
           "{% for poly in f.polygons %}{{ forloop.parentloop.parentloop.last }}{% endfor %}"
           "{% endfor %}{{ forloop.counter0 }}{% endfor %}"
        << true;
    // One step up from the body's loop already leaves the turn, even though no loop stands around
    // it here.
    QTest::newRow("the loop's own parentloop")
        << "{% for b in bodies %}{{ forloop.parentloop.counter }}{% endfor %}" << false;
    // From a fixture the second step goes past the body's record, while in the row of counters
    // above two steps from a polygon stop at it. What counts is where the path ends, not how long
    // it is.
    QTest::newRow("a parentloop made before the turn")
        << "{% for b in bodies %}{% for f in b.fixtures %}"
           "{{ forloop.parentloop.parentloop.counter }}{% endfor %}{% endfor %}"
        << false;
    // Printed whole, the record brings its parentloop along, so it is refused like a direct read
    // of that.
    QTest::newRow("the whole record")
        << "{% for b in bodies %}{{ forloop }}{% endfor %}" << false;
    QTest::newRow("the record's items")
        << "{% for b in bodies %}{{ forloop.items|length }}{% endfor %}" << false;
    // The argument of a filter counts as a read of the record just as a printed value does.
    QTest::newRow("the record in a filter's argument")
        << "{% for b in bodies %}{{ b.name|default:forloop.parentloop }}{% endfor %}" << false;
    // The second turn can print b only if it knows that the first one has printed a.
    QTest::newRow("a cycle, which keeps its place across the turns")
        << "{% for b in bodies %}{% cycle 'a' 'b' %}{% endfor %}" << false;
    QTest::newRow("a tag of the engine's")
        << "{% for b in bodies %}{% firstof b.name 'none' %}{% endfor %}" << false;
    QTest::newRow("a loop named forloop")
        << "{% for forloop in bodies %}{{ forloop.name }}{% endfor %}" << false;
}

// Loops whose turns render apart render as the engine's loop (see
// rendersAsTheEnginesLoop, where every loop that may renders apart); these
// are the loops that do, and those that cannot.
void TestForTag::turnsRenderApartWhereTheirBodiesKeepToThem()
{
    QFETCH(QString, text);
    QFETCH(bool, apart);
    // A row that changes sides fails here even if its text is still right: a loop that no longer
    // renders apart would otherwise go unnoticed.
    m_engines.expectRendersApart(text, apart, loopData());
}

VELTRANE_TEST_GUILESS_MAIN(TestForTag)
#include "tst_fortag.moc"
