/*
 * Writes template trees, as a map from file name to text, that put the engine's tags and filters
 * over a project's bodies, fixtures and points. files() starts either a lone top template or a
 * base with its child; from there statements() and statement() call each other, and path() and
 * operand() supply the expressions inside the tags. Each nested tag works on its own copy of the
 * Scope, so what it binds ends with it. The file map, the block list, the name counter and the
 * file depth are shared by the whole run.
 */
#include "templategenerator.h"

#include "casechoices.h"
#include "rendercase.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// From this depth on statement() draws only text and values, which ends the recursion.
const int maxDepth = 4;
// Includes nested this deep turn into plain values; a base template takes up one of the levels
// while it is written.
const int maxFileDepth = 3;
// Bodies read inside a loop over them, where a project of thousands would
// make the comparisons and sorts take long.
const int fewBodies = 17;

} // namespace

// The count steers index() and the cut in path(). The project itself isn't read, so a path is mere
// text and may lead to a body or fixture that doesn't exist.
TemplateGenerator::TemplateGenerator(CaseChoices &choices, int bodies)
    : m_choices(choices), m_bodies(bodies)
{
}

QMap<QString, QString> TemplateGenerator::files()
{
    m_files.clear();
    m_blocks.clear();
    m_files.insert(RenderCase::rendered, m_choices.oneIn(3) ? childTemplate() : topTemplate());
    return m_files;
}

QString TemplateGenerator::topTemplate()
{
    Scope scope;
    // The load is drawn in a statement of its own: C++ leaves open which side of a + runs first,
    // and statements() reads the flag that libraryLoad() sets in the scope.
    const QString load = libraryLoad(&scope);
    return load + statements(scope, 0);
}

QString TemplateGenerator::newName(const QString &stem)
{
    // One counter serves all stems and files, so b1, f2 and inc3.txt never share a number. An
    // included file sees the names around it, and a fresh name can't hide one of them by accident.
    return stem + QString::number(++m_names);
}

QString TemplateGenerator::libraryLoad(Scope *scope)
{
    if (!m_choices.oneIn(3))
        return QString();
    // value() appends the countup filter only where this flag is set, so a file that didn't load
    // the library doesn't use it.
    scope->countLoaded = true;
    return QStringLiteral("{% load countlib %}");
}

QString TemplateGenerator::statements(const Scope &scope, int depth)
{
    QString text;
    // At least one statement, so no tag's body is left empty: 1 to 4 at the top, 1 to 3 below it.
    for (int count = 1 + m_choices.pick(depth == 0 ? 4 : 3); count > 0; --count)
        text += statement(scope, depth);
    return text;
}

QString TemplateGenerator::statement(const Scope &scope, int depth)
{
    static const char *const texts[] = {"a", " ", "\n", ",", "é€", "<&>", "\n  ", ";"};
    // Text, values, loops, ifs and withs: what the worker may render on
    // threads.
    const int kinds = depth >= maxDepth ? 2 : scope.turnsApart ? 8 : 16;
    // The bound admits the first cases of the switch, so their order is part of the rule: 0 and 1
    // don't nest, 0 to 7 are those allowed where turnsApart is set, and 15 is the default. A new
    // kind has to go into the right group, with the bounds moved to match.
    switch (m_choices.pick(kinds)) {
    case 0:
        // The table holds a euro sign, which Latin-1 lacks, so it is read as UTF-8; the filter
        // tables are plain ASCII.
        return QString::fromUtf8(m_choices.oneOf(texts));
    case 1:
        return value(scope);
    case 2:
    case 3:
    case 4:
        return loop(scope, depth);
    case 5:
        return QStringLiteral("{% if ") + condition(scope) + QStringLiteral(" %}")
            + statements(scope, depth + 1)
            + (m_choices.oneIn(2) ? QStringLiteral("{% else %}") + statements(scope, depth + 1)
                                  : QString())
            + QStringLiteral("{% endif %}");
    case 6: {
        static const Kind kinds[] = {Kind::Point, Kind::Body, Kind::Points, Kind::Number,
                                     Kind::Fixture, Kind::Text};
        const Kind kind = m_choices.oneOf(kinds);
        const QString tag = m_choices.oneIn(2) ? QStringLiteral("ifequal")
                                                 : QStringLiteral("ifnotequal");
        QString list;
        const QStringList reads = readsOfOne(scope, &list);
        // Each side comes either from operand() or from the reads of one list, so the tag can meet
        // the same object by two routes, or values of unlike kinds.
        const QString first = m_choices.oneIn(2) ? operand(kind, scope)
                                                 : reads.at(m_choices.pick(reads.size()));
        const QString second = m_choices.oneIn(2) ? operand(kind, scope)
                                                  : reads.at(m_choices.pick(reads.size()));
        // Only a % before a digit is a place for arg(), so the tag's own percent signs stay. It
        // works on the literal alone, before the statements are joined: they may hold %1 from a
        // stringformat filter, which would be replaced too if arg() ran on the whole text.
        return QStringLiteral("{% %1 %2 %3 %}").arg(tag, first, second)
            + statements(scope, depth + 1) + QStringLiteral("{% else %}")
            + statements(scope, depth + 1) + QStringLiteral("{% end%1 %}").arg(tag);
    }
    case 7: {
        static const Kind kinds[] = {Kind::Point, Kind::Body, Kind::Points, Kind::Number,
                                     Kind::Fixture, Kind::Text, Kind::Polygons, Kind::Fixtures};
        const Kind kind = m_choices.oneOf(kinds);
        return bound(scope, depth, kind, operand(kind, scope));
    }
    case 8:
        // cycle and ifchanged keep state from turn to turn, so outside a loop another tag takes
        // their place, here and in the next case.
        if (scope.loops > 0)
            return m_choices.oneIn(2)
                ? QStringLiteral("{% cycle 'x' 'y' 'z' %}")
                : QStringLiteral("{% cycle ") + path(Kind::Text, scope) + QStringLiteral(" '-' %}");
        return QStringLiteral("{% templatetag openblock %}");
    case 9:
        if (scope.loops > 0)
            return (m_choices.oneIn(2) ? QStringLiteral("{% ifchanged %}")
                                       : QStringLiteral("{% ifchanged ")
                                            + path(m_choices.oneIn(2) ? Kind::Number : Kind::Text,
                                                   scope)
                                            + QStringLiteral(" %}"))
                + statements(scope, depth + 1)
                + (m_choices.oneIn(2) ? QStringLiteral("{% else %}") + value(scope) : QString())
                + QStringLiteral("{% endifchanged %}");
        return QStringLiteral("{% widthratio ") + path(Kind::Number, scope) + QStringLiteral(" 7 100 %}");
    case 10:
        return QStringLiteral("{% firstof ") + operand(Kind::Text, scope) + QLatin1Char(' ')
            + operand(Kind::Number, scope) + QStringLiteral(" 'none' %}");
    case 11:
        return included(scope, depth);
    case 12:
        return regroup(scope, depth);
    case 13: {
        static const char *const wrappers[][2] = {
            {"{% filter upper %}", "{% endfilter %}"},
            {"{% autoescape off %}", "{% endautoescape %}"},
            {"{% spaceless %}", "{% endspaceless %}"},
            {"{% filter force_escape|lower %}", "{% endfilter %}"}};
        const auto &wrapper = m_choices.oneOf(wrappers);
        return QString::fromLatin1(wrapper[0]) + statements(scope, depth + 1)
            + QString::fromLatin1(wrapper[1]);
    }
    case 14: {
        const QString name = newName(QStringLiteral("i"));
        Scope inner = scope;
        // loops stays as it is: range binds a name but isn't a for tag, so nothing inside may
        // count on forloop because of it.
        inner.names << Name {name, Kind::Number};
        return QStringLiteral("{% range %1 as %2 %}").arg(1 + m_choices.pick(3)).arg(name)
            + statements(inner, depth + 1) + QStringLiteral("{% endrange %}");
    }
    default:
        // Blocks go only into the base itself. The scope is kept with the name, because the
        // child's override is rendered at this place and can read the names bound here.
        if (m_collectingBlocks) {
            const QString name = newName(QStringLiteral("c"));
            m_blocks << Block {name, scope};
            return QStringLiteral("{% block ") + name + QStringLiteral(" %}")
                + statements(scope, depth + 1) + QStringLiteral("{% endblock %}");
        }
        return value(scope);
    }
}

// Only a name of the same kind is reused, so the outer entry that stays in the scope still tells
// its kind rightly. The expression was made from the outer scope and reads the old value, so
// binding w2 anew from w2 works.
QString TemplateGenerator::bound(const Scope &scope, int depth, Kind kind, const QString &expression)
{
    QString name = newName(QStringLiteral("w"));
    // Now and then over the innermost name of its kind, which it hides up
    // to its end.
    if (m_choices.oneIn(4)) {
        // No break: the last match is the innermost, and without a match the new name stays.
        for (const Name &outer : scope.names) {
            if (outer.kind == kind)
                name = outer.name;
        }
    }
    Scope inner = scope;
    inner.names << Name {name, kind};
    return QStringLiteral("{% with ") + expression + QStringLiteral(" as ") + name
        + QStringLiteral(" %}") + statements(inner, depth + 1) + QStringLiteral("{% endwith %}");
}

QString TemplateGenerator::loop(const Scope &scope, int depth)
{
    static const Kind lists[] = {Kind::Bodies, Kind::Fixtures, Kind::Points, Kind::Polygons,
                                 Kind::Points, Kind::Fixtures};
    const Kind list = scope.loops == 0 && m_choices.oneIn(2) ? Kind::Bodies : m_choices.oneOf(lists);
    Kind item = Kind::Body;
    QString stem = QStringLiteral("b");
    switch (list) {
    case Kind::Fixtures:
        item = Kind::Fixture;
        stem = QStringLiteral("f");
        break;
    case Kind::Points:
        item = Kind::Point;
        stem = QStringLiteral("p");
        break;
    case Kind::Polygons:
        item = Kind::Points;
        stem = QStringLiteral("poly");
        break;
    default:
        break;
    }
    QString source = path(list, scope);
    static const char *const sorts[] = {"", "", "", "|dictsort:\"x\"", "|dictsort:\"y\"",
                                        "|slice:\"1:\""};
    if (list == Kind::Points)
        source += QString::fromLatin1(m_choices.oneOf(sorts));
    // Inside another loop over bodies a sort or slice would run again on each turn, so it is left
    // out there. 7:40 leaves bodies 7 to 39, 33 at most, and starts one short of the run bound of
    // 8.
    if (list == Kind::Bodies && !scope.inBodiesLoop && m_choices.oneIn(4))
        source += m_choices.oneIn(2) ? QStringLiteral("|dictsort:\"name\"")
                                     : QStringLiteral("|slice:\"7:40\"");
    // A copy, because the empty branch below still needs the outer scope: the loop's name isn't
    // bound there.
    Scope inner = scope;
    const QString name = newName(stem);
    inner.names << Name {name, item};
    ++inner.loops;
    // Once set, the flag holds for everything inside the loop and keeps statement() to its first
    // eight cases. Other loops over bodies may mix in cycle, ifchanged, include and the rest, so
    // both sorts of loop occur.
    inner.turnsApart = inner.turnsApart || (list == Kind::Bodies && m_choices.oneIn(2));
    inner.inBodiesLoop = inner.inBodiesLoop || list == Kind::Bodies;
    return QStringLiteral("{% for ") + name + QStringLiteral(" in ") + source
        + (m_choices.oneIn(4) ? QStringLiteral(" reversed") : QString()) + QStringLiteral(" %}")
        + statements(inner, depth + 1)
        + (m_choices.oneIn(4) ? QStringLiteral("{% empty %}") + value(scope) : QString())
        + QStringLiteral("{% endfor %}");
}

QString TemplateGenerator::condition(const Scope &scope)
{
    switch (m_choices.pick(6)) {
    case 0:
        return path(Kind::Truth, scope);
    case 1:
        return QStringLiteral("not ") + comparison(scope);
    case 2:
        return comparison(scope) + (m_choices.oneIn(2) ? QStringLiteral(" and ")
                                                       : QStringLiteral(" or "))
            + comparison(scope);
    default:
        return comparison(scope);
    }
}

QString TemplateGenerator::comparison(const Scope &scope)
{
    static const Kind same[] = {Kind::Point, Kind::Body, Kind::Points, Kind::Fixture,
                                Kind::Number, Kind::Text, Kind::Fixtures, Kind::Bodies};
    switch (m_choices.pick(8)) {
    case 6:
        return nearPoint() + (m_choices.oneIn(3) ? QStringLiteral(" != ") : QStringLiteral(" == "))
            + (m_choices.oneIn(2) ? nearPoint() : path(Kind::Point, scope));
    case 7:
        // Cutting the last index off a point's path leaves the path of its list:
        // bodies.5.fixtures.0.hull.2 becomes bodies.5.fixtures.0.hull. The two calls draw apart,
        // so a point of body 1 may be sought in the outline of body 5, which lies a hair beside
        // it.
        return nearPoint() + QStringLiteral(" in ")
            + QString(nearPoint()).replace(QRegularExpression(QStringLiteral("\\.\\d+$")),
                                           QString());
    case 4:
    case 5:
        return readTwoWays(scope);
    case 0: {
        static const Kind items[][2] = {{Kind::Point, Kind::Points},
                                        {Kind::Body, Kind::Bodies},
                                        {Kind::Fixture, Kind::Fixtures},
                                        {Kind::Points, Kind::Polygons},
                                        {Kind::Point, Kind::Points}};
        const auto &pair = m_choices.oneOf(items);
        return operand(pair[0], scope) + (m_choices.oneIn(3) ? QStringLiteral(" not in ")
                                                             : QStringLiteral(" in "))
            + operand(pair[1], scope);
    }
    case 1: {
        static const char *const order[] = {" < ", " > ", " <= ", " >= "};
        return operand(Kind::Number, scope) + QString::fromLatin1(m_choices.oneOf(order))
            + operand(Kind::Number, scope);
    }
    default: {
        const Kind kind = m_choices.oneOf(same);
        return operand(kind, scope) + (m_choices.oneIn(3) ? QStringLiteral(" != ")
                                                          : QStringLiteral(" == "))
            + operand(kind, scope);
    }
    }
}

// Gives reads that can reach one object by different paths: in a list of two, .0 and |first are
// the same item, .1 and |last the other, and a name in scope may stand for either. There are at
// least four, so a caller's pick never has zero to choose from. The list's own path goes out
// through the pointer.
QStringList TemplateGenerator::readsOfOne(const Scope &scope, QString *list)
{
    const bool points = m_choices.oneIn(2);
    *list = path(points ? Kind::Points : Kind::Bodies, scope);
    QStringList reads {*list + QStringLiteral(".0"), *list + QStringLiteral("|first"),
                       *list + QStringLiteral(".1"), *list + QStringLiteral("|last")};
    for (const Name &name : scope.names) {
        if (name.kind == (points ? Kind::Point : Kind::Body))
            reads << name.name;
    }
    return reads;
}

QString TemplateGenerator::readTwoWays(const Scope &scope)
{
    QString list;
    const QStringList reads = readsOfOne(scope, &list);
    const QString read = reads.at(m_choices.pick(reads.size()));
    if (m_choices.oneIn(2))
        return read + (m_choices.oneIn(4) ? QStringLiteral(" not in ") : QStringLiteral(" in "))
            + list;
    return read + QStringLiteral(" == ") + reads.at(m_choices.pick(reads.size()));
}

// Gives a value as a path or, for some kinds, as the result of a filter. Neither form contains a
// space, so tags that split their arguments at spaces take it as one word.
QString TemplateGenerator::operand(Kind kind, const Scope &scope)
{
    if (!m_choices.oneIn(3))
        return path(kind, scope);
    switch (kind) {
    case Kind::Point:
        if (m_choices.oneIn(2))
            return nearPoint();
        return path(Kind::Points, scope)
            + (m_choices.oneIn(2) ? QStringLiteral("|first") : QStringLiteral("|last"));
    case Kind::Body:
        return path(Kind::Bodies, scope)
            + (m_choices.oneIn(2) ? QStringLiteral("|first") : QStringLiteral("|last"));
    case Kind::Points:
        return m_choices.oneIn(2) ? path(Kind::Polygons, scope) + QStringLiteral("|first")
                                  : path(Kind::Points, scope) + QStringLiteral("|dictsort:\"x\"");
    case Kind::Number:
        return path(Kind::Points, scope) + QStringLiteral("|length");
    case Kind::Text:
        return path(Kind::Text, scope) + QStringLiteral("|lower");
    default:
        return path(kind, scope);
    }
}

QString TemplateGenerator::value(const Scope &scope)
{
    // block.super has a meaning only in an override, so childTemplate() sets inBlock and
    // included() clears it.
    if (scope.inBlock && m_choices.oneIn(3))
        return QStringLiteral("{{ block.super }}");
    if (m_choices.oneIn(3))
        return pointRead(scope);
    static const Kind kinds[] = {Kind::Body,   Kind::Bodies,   Kind::Fixture, Kind::Fixtures,
                                 Kind::Point,  Kind::Points,   Kind::Polygons, Kind::Number,
                                 Kind::Number, Kind::Text,     Kind::Text,    Kind::Truth};
    const Kind kind = m_choices.oneOf(kinds);
    QString text = QStringLiteral("{{ ") + path(kind, scope) + filters(kind);
    if (scope.countLoaded && m_choices.oneIn(3))
        text += QStringLiteral("|countup");
    return text + QStringLiteral(" }}");
}

QString TemplateGenerator::pointRead(const Scope &scope)
{
    // The reads go to a coordinate or to the point as a whole. Arguments with characters that HTML
    // escapes make a difference in escaping show in the output.
    static const char *const reads[] = {
        ".x", ".y", ".0", ".1", "|first", "|last", "", "|length", ".x|floatformat",
        ".y|floatformat:3", ".x|floatformat:\"-2\"", ".y|stringformat:\"%1\"", ".x|add:\"1\"",
        ".y|escape", "|force_escape", "|linebreaksbr", ".x|cut:\".\"", "|join:\"<&>\"",
        "|default:\"<&>\"|escape", ".y|yesno:\"<,&,>\""};
    return QStringLiteral("{{ ") + (m_choices.oneIn(2) ? nearPoint() : path(Kind::Point, scope))
        + QString::fromLatin1(m_choices.oneOf(reads)) + QStringLiteral(" }}");
}

QString TemplateGenerator::nearPoint()
{
    // Bodies of squares (CaseProject): 1 and 5, 9 and 13, 17 and 21 lie
    // 1e-12 apart, the others less than a pixel.
    static const int bodies[] = {1, 5, 9, 13, 17, 21};
    // m_bodies isn't asked: in a project of 9 bodies only 1 and 5 exist, and the other paths lead
    // nowhere.
    return QStringLiteral("bodies.%1.fixtures.0.hull.%2")
        .arg(m_choices.oneOf(bodies))
        .arg(m_choices.pick(4));
}

// An empty string leaves the value as it is. Text takes two draws, so the second filter may get
// something other than text, as in |length|upper.
QString TemplateGenerator::filters(Kind kind)
{
    static const char *const text[] = {"",       "|upper",         "|lower",        "|capfirst",
                                       "|title", "|slugify",       "|length",       "|first",
                                       "|last",  "|default:\"-\"", "|linenumbers", "|ljust:\"7\"",
                                       "|rjust:\"7\"", "|center:\"9\"", "|escape",   "|force_escape",
                                       "|safe",  "|wordcount",     "|make_list|join:\"/\"",
                                       "|truncatewords:\"1\"", "|addslashes", "|escapejs",
                                       "|wordwrap:\"3\"", "|removetags:\"b\"", "|linebreaksbr"};
    static const char *const number[] = {"",          "|floatformat", "|floatformat:2",
                                         "|floatformat:\"-3\"", "|default_if_none:\"2\"", "|length",
                                         "|yesno:\"y,n,u\"", "|get_digit:\"1\"", "|default:\"0\"",
                                         "|stringformat:\"%1\""};
    static const char *const truth[] = {"", "|yesno", "|yesno:\"a,b\"", "|default:\"x\"", "|upper"};
    static const char *const point[] = {"", "|length", "|default:\"-\"", "|yesno", "|dictsort:\"x\"|length"};
    static const char *const body[] = {"|length", "|yesno", "", "|default:\"-\""};
    static const char *const points[] = {"|length", "|first", "|last", "|slice:\":2\"",
                                         "|dictsort:\"y\"|first", "|length_is:\"4\"",
                                         "|join:\";\"", "|yesno", "|safeseq|length", ""};
    static const char *const polygons[] = {"|length", "|first|length", "|last|first", "|yesno"};
    static const char *const fixtures[] = {"|length", "|first|yesno", "|length_is:\"1\"",
                                           "|last|length"};
    // 15:18 takes bodies 15, 16 and 17, across the edge between the first part of 16 and the
    // second.
    static const char *const bodies[] = {"|length", "|slice:\"15:18\"|length", "|first|length",
                                         "|last|yesno", "|length_is:\"16\"", "|first"};
    switch (kind) {
    case Kind::Text:
        return QString::fromLatin1(m_choices.oneOf(text)) + QString::fromLatin1(m_choices.oneOf(text));
    case Kind::Number:
        return QString::fromLatin1(m_choices.oneOf(number));
    case Kind::Truth:
        return QString::fromLatin1(m_choices.oneOf(truth));
    case Kind::Point:
        return QString::fromLatin1(m_choices.oneOf(point));
    case Kind::Body:
    case Kind::Fixture:
        return QString::fromLatin1(m_choices.oneOf(body));
    case Kind::Points:
        return QString::fromLatin1(m_choices.oneOf(points));
    case Kind::Polygons:
        return QString::fromLatin1(m_choices.oneOf(polygons));
    case Kind::Fixtures:
        return QString::fromLatin1(m_choices.oneOf(fixtures));
    case Kind::Bodies:
        return QString::fromLatin1(m_choices.oneOf(bodies));
    }
    return QString();
}

QString TemplateGenerator::index()
{
    // Positions around 8, 16 and 64, the project's last body, and 5000, past the 2000 that
    // RenderCase::generated() goes up to. An empty project gives 0 instead of -1. The table isn't
    // static, as it depends on m_bodies.
    const int indexes[] = {0, 1, 7, 8, 15, 16, 17, 63, 64, std::max(m_bodies - 1, 0), 5000};
    return QString::number(m_choices.oneOf(indexes));
}

// Builds an expression from its end: each kind asks for its holder, up to a body with an index,
// where the recursion stops. With no names in scope a point may go through Points, Fixture and
// Body and give bodies.16.fixtures.0.hull.2; with b1 bound it can be b1.fixtures.0.hull.2.
QString TemplateGenerator::path(Kind kind, const Scope &scope, int depth)
{
    QStringList bound;
    for (const Name &name : scope.names) {
        if (name.kind == kind)
            bound << name.name;
    }
    // From the third step on a bound name is taken whenever there is one; before that a draw may
    // pass it over for a longer path.
    if (!bound.isEmpty() && (depth >= 2 || !m_choices.oneIn(3)))
        return bound.at(m_choices.pick(bound.size()));
    const auto small = [this] { return QString::number(m_choices.pick(3)); };
    switch (kind) {
    case Kind::Body:
        return (m_choices.oneIn(3) ? QStringLiteral("global.bodies.") : QStringLiteral("bodies."))
            + index();
    case Kind::Bodies: {
        const QString bodies
            = m_choices.oneIn(3) ? QStringLiteral("global.bodies") : QStringLiteral("bodies");
        // No tag here binds a list of bodies to a name of this kind, so nested reads of the list
        // come through this cut: with 17 bodies it is read whole, with 23 only the first 3.
        return scope.inBodiesLoop && m_bodies > fewBodies ? bodies + QStringLiteral("|slice:\":3\"")
                                                          : bodies;
    }
    case Kind::Fixture:
        return path(Kind::Body, scope, depth + 1) + QStringLiteral(".fixtures.") + small();
    case Kind::Fixtures:
        return path(Kind::Body, scope, depth + 1) + QStringLiteral(".fixtures");
    case Kind::Points:
        return path(Kind::Fixture, scope, depth + 1)
            + (m_choices.oneIn(2) ? QStringLiteral(".hull")
                                  : QStringLiteral(".polygons.") + small());
    case Kind::Polygons:
        return path(Kind::Fixture, scope, depth + 1) + QStringLiteral(".polygons");
    case Kind::Point:
        switch (m_choices.pick(4)) {
        case 0:
            return path(Kind::Body, scope, depth + 1)
                + (m_choices.oneIn(2) ? QStringLiteral(".anchorPointAbs")
                                      : QStringLiteral(".anchorPointRel"));
        case 1:
            return path(Kind::Fixture, scope, depth + 1) + QStringLiteral(".center");
        default:
            return path(Kind::Points, scope, depth + 1) + QLatin1Char('.') + small();
        }
    case Kind::Number: {
        static const char *const literals[] = {"3", "16", "0.5", "global.ptm"};
        switch (m_choices.pick(6)) {
        case 0:
            return path(Kind::Point, scope, depth + 1)
                + (m_choices.oneIn(2) ? QStringLiteral(".x") : QStringLiteral(".y"));
        case 1:
            return path(Kind::Body, scope, depth + 1)
                + (m_choices.oneIn(2) ? QStringLiteral(".size.width")
                                      : QStringLiteral(".damping"));
        case 2:
            return path(Kind::Fixture, scope, depth + 1)
                + (m_choices.oneIn(2) ? QStringLiteral(".radius") : QStringLiteral(".density"));
        case 3:
            // parentloop needs two loops around it and the counters one; regroup() adds two to the
            // count for its pair of for tags.
            if (scope.loops > 1 && m_choices.oneIn(2))
                return QStringLiteral("forloop.parentloop.counter");
            if (scope.loops > 0) {
                static const char *const counters[] = {"forloop.counter", "forloop.counter0",
                                                       "forloop.revcounter",
                                                       "forloop.revcounter0"};
                return QString::fromLatin1(m_choices.oneOf(counters));
            }
            return QStringLiteral("7");
        default:
            return QString::fromLatin1(m_choices.oneOf(literals));
        }
    }
    case Kind::Text:
        switch (m_choices.pick(4)) {
        case 0:
            return path(Kind::Fixture, scope, depth + 1) + QStringLiteral(".type");
        case 1:
            return QStringLiteral("\"é<\"");
        default:
            return path(Kind::Body, scope, depth + 1)
                + (m_choices.oneIn(3) ? QStringLiteral(".fileName")
                                      : m_choices.oneIn(2) ? QStringLiteral(".kind")
                                                           : QStringLiteral(".name"));
        }
    case Kind::Truth:
        if (scope.loops > 0 && m_choices.oneIn(3))
            return m_choices.oneIn(2) ? QStringLiteral("forloop.first")
                                      : QStringLiteral("forloop.last");
        return m_choices.oneIn(2)
            ? path(Kind::Fixture, scope, depth + 1)
                + (m_choices.oneIn(2) ? QStringLiteral(".isCircle") : QStringLiteral(".sensor"))
            : path(Kind::Body, scope, depth + 1) + QStringLiteral(".bullet");
    }
    return QString();
}

// Each include gets a file of its own, whose name isn't handed on inside it, so no file can
// include itself. The names and loops around the tag carry over, as the file is rendered in their
// context; the loaded library and block.super don't.
QString TemplateGenerator::included(const Scope &scope, int depth)
{
    if (m_fileDepth >= maxFileDepth)
        return value(scope);
    const QString name = newName(QStringLiteral("inc")) + QStringLiteral(".txt");
    ++m_fileDepth;
    Scope inner = scope;
    inner.inBlock = false;
    inner.countLoaded = false;
    const QString load = libraryLoad(&inner);
    const bool collecting = m_collectingBlocks;
    // A block in this file would not belong to the base, so collecting stops, and the old state
    // comes back for the rest of the base.
    m_collectingBlocks = false;
    m_files.insert(name, load + statements(inner, depth + 1));
    m_collectingBlocks = collecting;
    --m_fileDepth;
    return QStringLiteral("{% include \"") + name + QStringLiteral("\" %}");
}

// Two nested for tags, hence two more loops and depth + 2. regroup joins only neighbours with an
// equal key and nothing sorts the bodies first, so one key can head several groups.
QString TemplateGenerator::regroup(const Scope &scope, int depth)
{
    const QString groups = newName(QStringLiteral("g"));
    const QString group = newName(QStringLiteral("grp"));
    const QString item = newName(QStringLiteral("b"));
    Scope inner = scope;
    inner.names << Name {item, Kind::Body};
    inner.loops += 2;
    inner.inBodiesLoop = true;
    static const char *const keys[] = {"size.width", "kind", "name", "bullet"};
    return QStringLiteral("{% regroup ") + path(Kind::Bodies, scope) + QStringLiteral(" by ")
        + QString::fromLatin1(m_choices.oneOf(keys)) + QStringLiteral(" as ") + groups
        + QStringLiteral(" %}{% for ") + group + QStringLiteral(" in ") + groups
        + QStringLiteral(" %}{{ ") + group + QStringLiteral(".grouper }}:{% for ") + item
        + QStringLiteral(" in ") + group + QStringLiteral(".list %}") + statements(inner, depth + 2)
        + QStringLiteral("{% endfor %}{% endfor %}");
}

QString TemplateGenerator::childTemplate()
{
    const QString base = newName(QStringLiteral("base")) + QStringLiteral(".txt");
    ++m_fileDepth;
    Scope baseScope;
    const QString baseLoad = libraryLoad(&baseScope);
    m_collectingBlocks = true;
    QString baseText = baseLoad + statements(baseScope, 0);
    // The child needs a block to override: when no draw made one, it is added at the end, where
    // only the base's own scope applies.
    if (m_blocks.isEmpty()) {
        m_blocks << Block {newName(QStringLiteral("c")), baseScope};
        baseText += QStringLiteral("{% block ") + m_blocks.last().name
            + QStringLiteral(" %}x{% endblock %}");
    }
    m_collectingBlocks = false;
    m_files.insert(base, baseText);
    --m_fileDepth;

    Scope childScope;
    // extends has to be the first tag of a template, so the load comes after it.
    QString child = QStringLiteral("{% extends \"") + base + QStringLiteral("\" %}")
        + libraryLoad(&childScope);
    const QVector<Block> blocks = m_blocks;
    for (const Block &block : blocks) {
        // A block passed over shows the base's own content.
        if (m_choices.oneIn(4))
            continue;
        Scope scope = block.scope;
        scope.inBlock = true;
        // A library loaded in the base doesn't count in the child, which needs its own load.
        scope.countLoaded = childScope.countLoaded;
        child += QStringLiteral("{% block ") + block.name + QStringLiteral(" %}")
            + statements(scope, 1) + QStringLiteral("{% endblock %}");
    }
    return child;
}
