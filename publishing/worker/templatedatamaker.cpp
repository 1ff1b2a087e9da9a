/*
 * Turns the copy of a document, held as positional lists and keyed maps of plain values, into the
 * named maps a template reads. Definitions and values meet by index in parameterValues, and
 * publishedValue checks each value against its definition's form. bodyData builds on this for one
 * body and calls fixtureData for each of its fixtures, both adding the fixed entries after the
 * parameters. The helpers throw without saying where the damage is; globals() and bodyData catch
 * that and throw an Error with the place in front. The definitions of bodies and fixtures are read
 * once, in the constructor, and serve every call of bodies().
 */
#include "templatedatamaker.h"

#include "bodyfilename.h"
#include "compactfixture.h"
#include "error.h"
#include "numbertext.h"
#include "templatevalueerror.h"

#include <QCoreApplication>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isInteger(const QVariant &value)
{
    return NumberText::isWholeType(value.userType());
}

bool isFloating(const QVariant &value)
{
    return value.userType() == QMetaType::Float || value.userType() == QMetaType::Double;
}

// A wrong value as the message shows it; points and sizes have no text of
// their own.
QString shownValue(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QPoint:
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
    }
    case QMetaType::QSize:
    case QMetaType::QSizeF: {
        // toPointF() also takes a QPoint, but toSizeF() is documented for a QSizeF alone, so a
        // QSize is read as what it is and widened here.
        const QSizeF size = value.userType() == QMetaType::QSize ? QSizeF(value.toSize())
                                                                  : value.toSizeF();
        return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    }
    default:
        return value.toString();
    }
}

// What a template would print for a wrong value, for the message.
QString describedValue(const QVariant &value)
{
    if (value.userType() == QMetaType::QString)
        return TemplateValueError::tr("the text \"%1\"").arg(value.toString());
    // An int 5 reads "5 (int)". Both places are filled by one arg() call, so a percent sign and
    // digit inside the value are not taken for a place to fill.
    return QStringLiteral("%1 (%2)").arg(shownValue(value), QString::fromLatin1(value.typeName()));
}

using Definition = TemplateDataMaker::Definition;

// A definition is a list read by position: name, type, form, lowest, highest. An entry that is
// missing reads as an empty text or 0 instead of failing, so the order here must match that of the
// code that writes the copy.
QList<Definition> definitionsOf(const QVariant &copy)
{
    QList<Definition> definitions;
    for (const QVariant &item : copy.toList()) {
        const QVariantList fields = item.toList();
        definitions.append(Definition {fields.value(0).toString(), fields.value(1).toString(),
                                       TemplateCopy::Form(fields.value(2).toInt()),
                                       fields.value(3).toLongLong(), fields.value(4).toLongLong()});
    }
    return definitions;
}

// Never returns, which lets the value functions below end on it without a return of their own. The
// message names the parameter but not its body or fixture, which the callers further up add.
[[noreturn]] void wrongType(const QVariant &value, const Definition &definition)
{
    throw TemplateValueError(
        TemplateValueError::tr("parameter \"%1\" holds %2, which is no %3 value")
            .arg(definition.name, describedValue(value), definition.type));
}

QVariant floatValue(const QVariant &value, const Definition &definition)
{
    // The parameter is named only when it fails: this runs for every float
    // parameter of every body and fixture.
    const auto finite = [&definition](double number) {
        return std::isfinite(number)
            ? number
            : TemplateValueError::finite(
                number, TemplateValueError::tr("parameter \"%1\"").arg(definition.name));
    };
    // Plain widening would show the float's rounding: 0.1f becomes 0.10000000149011612 as a
    // double.
    if (value.userType() == QMetaType::Float)
        return finite(NumberText::shortestDouble(value.toFloat()));
    if (value.userType() == QMetaType::Double)
        return finite(value.toDouble());
    if (isInteger(value)) {
        // Integers up to 2^53 convert exactly.
        const double number = value.toDouble();
        // A larger integer, such as 9007199254740994, leaves this branch and ends in wrongType,
        // like a text or a point.
        if (std::abs(number) <= 9007199254740992.0)
            return number;
    }
    wrongType(value, definition);
}

// Integers, and floating values without a fraction, inside the range.
QVariant integerValue(const QVariant &value, const Definition &definition, qint64 min,
                      qint64 max)
{
    // Stays false for a type that none of the branches takes, so a text is refused even when it
    // spells a number.
    bool inRange = false;
    qint64 number = 0;
    // Unsigned 64-bit values are compared before they are narrowed: read as qint64, one above
    // 9223372036854775807 would turn negative.
    if (value.userType() == QMetaType::ULongLong) {
        inRange = value.toULongLong() <= quint64(max);
        number = qint64(value.toULongLong());
    } else if (isInteger(value)) {
        number = value.toLongLong();
        inRange = number >= min && number <= max;
    } else if (isFloating(value)) {
        const double floating = value.toDouble();
        // 3.0 passes as 3, while 3.5 fails on trunc. Infinity equals its own trunc, so it needs
        // the isfinite test.
        inRange = std::isfinite(floating) && std::trunc(floating) == floating
            && floating >= double(min) && floating <= double(max);
        // The cast waits for the range check, since converting a double that qint64 cannot hold is
        // undefined behaviour.
        number = inRange ? qint64(floating) : 0;
    }
    if (!inRange)
        wrongType(value, definition);
    // The range picks the published type, not the value: with a highest of 4294967295 even 5 goes
    // out as quint32, and 3000000000 keeps its value where an int could not hold it.
    if (max > std::numeric_limits<qint32>::max())
        return quint32(number);
    return int(number);
}

QVariant boolValue(const QVariant &value, const Definition &definition)
{
    if (value.userType() == QMetaType::Bool)
        return value;
    // Whole numbers stand for a bool only as 0 and 1; a 2 is refused rather than read as true.
    if (isInteger(value) && (value.toLongLong() == 0 || value.toLongLong() == 1))
        return value.toLongLong() == 1;
    wrongType(value, definition);
}

QVariant textValue(const QVariant &value, const Definition &definition)
{
    // Numbers are refused too, although QVariant could turn them into text.
    if (value.userType() != QMetaType::QString)
        wrongType(value, definition);
    return value;
}

QVariant textListValue(const QVariant &value, const Definition &definition)
{
    if (value.userType() == QMetaType::QStringList)
        return value;
    if (value.userType() != QMetaType::QVariantList)
        wrongType(value, definition);
    // A list of variants is accepted when each item is a text, and is published as a QStringList.
    // An empty list passes and stays empty. One item of another type refuses the whole list, and
    // the message then describes the list, not the item.
    QStringList list;
    for (const QVariant &item : value.toList()) {
        if (item.userType() != QMetaType::QString)
            wrongType(value, definition);
        list.append(item.toString());
    }
    return list;
}

// The value as the type its definition declares, so that a template never
// prints a text, a NaN or an infinity where its output expects a number.
// An absent value (a definition without a default) stays absent.
QVariant publishedValue(const QVariant &value, const Definition &definition)
{
    // Must come before the switch: an invalid variant has no type that the functions below accept,
    // so each would refuse it.
    if (!value.isValid())
        return value;
    switch (definition.form) {
    case TemplateCopy::Form::Float:
        return floatValue(value, definition);
    case TemplateCopy::Form::Integer:
        return integerValue(value, definition, definition.lowest, definition.highest);
    case TemplateCopy::Form::Bool:
        return boolValue(value, definition);
    case TemplateCopy::Form::Text:
        return textValue(value, definition);
    case TemplateCopy::Form::TextList:
        return textListValue(value, definition);
    }
    // Reached for a form that no case names, which the cast from an integer in definitionsOf lets
    // through; the value is then published as it is.
    return value;
}

// The values of one object, one for each definition in order.
QVariantMap parameterValues(const QVariant &values, const QList<Definition> &definitions)
{
    // Values pair with definitions by index alone. A list that is too short gives invalid
    // variants, published as absent, and values beyond the last definition are dropped. Of two
    // definitions with the same name, the later one's value stays in the map.
    const QVariantList list = values.toList();
    QVariantMap map;
    for (int i = 0; i < definitions.size(); ++i)
        map.insert(definitions.at(i).name, publishedValue(list.value(i), definitions.at(i)));
    return map;
}

// The outline could not be split into convex pieces.
class PiecesError : public Error
{
public:
    // A type of its own, so that bodyData can word this failure differently from a damaged value.
    // It is caught there and replaced by a plain Error.
    explicit PiecesError(const QString &message) : Error(message, QString(), -1) { }
};

// Reads a list of x and y; a missing coordinate counts as 0.
QPointF pointOf(const QVariant &copy)
{
    const QVariantList coordinates = copy.toList();
    return QPointF(coordinates.value(0).toDouble(), coordinates.value(1).toDouble());
}

QVariantMap pointMap(const QPointF &point)
{
    return QVariantMap {{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}};
}

// The check comes before the map is made, so a NaN or an infinity never reaches a template as a
// coordinate. The text in what is marked for translation at the call and passed on untranslated.
QVariantMap finitePointMap(const QPointF &point, const char *what)
{
    TemplateValueError::checkFinite(point, what);
    return pointMap(point);
}

void insertCircleData(QVariantMap &map, const QVariant &copy)
{
    // The list holds the centre's x and y, then the radius: 1, 2, 0.5 is a circle of radius 0.5
    // around (1, 2).
    const QVariantList circle = copy.toList();
    map.insert(QStringLiteral("type"), QStringLiteral("CIRCLE"));
    map.insert(QStringLiteral("center"),
               finitePointMap(QPointF(circle.value(0).toDouble(), circle.value(1).toDouble()),
                              QT_TRANSLATE_NOOP("TemplateValueError", "the circle's centre")));
    map.insert(QStringLiteral("radius"),
               TemplateValueError::finite(circle.value(2).toDouble(),
                                          TemplateValueError::tr("the circle's radius")));
}

// The copy carries a failed outline as a message under a key of its own. It is thrown only here,
// while the fixture is being built, so that bodyData can add the body's name and the fixture's
// number. With both keys there, the failed split is the one reported.
void checkPolygon(const QVariantMap &fixture)
{
    const auto piecesFailed = fixture.constFind(TemplateCopy::piecesFailed());
    if (piecesFailed != fixture.constEnd())
        throw PiecesError(piecesFailed.value().toString());
    const auto pointsFailed = fixture.constFind(TemplateCopy::pointsFailed());
    if (pointsFailed != fixture.constEnd())
        throw TemplateValueError(pointsFailed.value().toString());
}

// The two failure keys count as a polygon as well. Without them a failed outline would be
// published with isPolygon false, and its error would never be thrown.
bool isPolygon(const QVariantMap &fixture)
{
    return fixture.contains(TemplateCopy::hull()) || fixture.contains(TemplateCopy::piecesFailed())
        || fixture.contains(TemplateCopy::pointsFailed());
}

QVariant fixtureData(const QVariantMap &fixture, const QList<Definition> &definitions,
                     TemplateDataMaker::Outlines outlines)
{
    QVariantMap map = parameterValues(fixture.value(TemplateCopy::values()), definitions);
    const auto circle = fixture.constFind(TemplateCopy::circle());
    const bool isCircle = circle != fixture.constEnd();
    // The fixed entries go in after the parameters, so they replace a parameter of the same name.
    map.insert(QStringLiteral("isCircle"), isCircle);
    if (isCircle)
        insertCircleData(map, circle.value());
    const bool polygon = isPolygon(fixture);
    map.insert(QStringLiteral("isPolygon"), polygon);
    // A fixture without an outline ends here, with "type" set only if it is a circle. One that had
    // both would go on, and POLYGON would replace CIRCLE.
    if (!polygon)
        return map;
    checkPolygon(fixture);
    map.insert(QStringLiteral("type"), QStringLiteral("POLYGON"));
    const QVariant hull = fixture.value(TemplateCopy::hull());
    const QVariant pieces = fixture.value(TemplateCopy::polygons());
    if (outlines == TemplateDataMaker::Outlines::Compact)
        return CompactFixture::standIn(std::move(map), hull, pieces);
    map.insert(CompactFixture::hullName(), hull);
    map.insert(CompactFixture::piecesName(), pieces);
    return map;
}

QVariantMap bodyData(const QVariantMap &body, const QList<Definition> &bodyDefinitions,
                     const QList<Definition> &fixtureDefinitions,
                     TemplateDataMaker::Outlines outlines)
{
    const QString name = body.value(TemplateCopy::name()).toString();
    QVariantMap map;
    // The body's own values have their own try, apart from the fixtures' below, because their
    // message has no fixture number to give.
    try {
        map = parameterValues(body.value(TemplateCopy::values()), bodyDefinitions);
        map.insert(QStringLiteral("anchorPointRel"),
                   finitePointMap(pointOf(body.value(TemplateCopy::anchorPointRel())),
                                  QT_TRANSLATE_NOOP("TemplateValueError", "the anchor point")));
        map.insert(QStringLiteral("anchorPointAbs"),
                   finitePointMap(pointOf(body.value(TemplateCopy::anchorPointAbs())),
                                  QT_TRANSLATE_NOOP("TemplateValueError", "the anchor point")));
    } catch (const TemplateValueError &error) {
        throw Error(TemplateValueError::tr("Body \"%1\": %2").arg(name, error.message()), QString(),
                    -1);
    }
    const QVariantList fixtureCopies = body.value(TemplateCopy::fixtures()).toList();
    QVariantList fixtures;
    fixtures.reserve(fixtureCopies.size());
    for (int i = 0; i < fixtureCopies.size(); ++i) {
        try {
            // The first fixture that fails ends the whole body: no partial list is published.
            // Messages count from 1, so index 0 is reported as fixture 1.
            fixtures.append(fixtureData(fixtureCopies.at(i).toMap(), fixtureDefinitions, outlines));
        } catch (const PiecesError &error) {
            throw Error(TemplateValueError::tr(
                            "Body \"%1\", fixture %2: the polygon cannot be split into convex "
                            "pieces (%3)")
                            .arg(name)
                            .arg(i + 1)
                            .arg(error.message()),
                        QString(), -1);
        } catch (const TemplateValueError &error) {
            throw Error(TemplateValueError::tr("Body \"%1\", fixture %2: %3")
                            .arg(name)
                            .arg(i + 1)
                            .arg(error.message()),
                        QString(), -1);
        }
    }
    // A missing entry reads as 0, and a negative side, such as the -1 x -1 of an invalid QSize, is
    // raised to 0.
    const QVariantList size = body.value(TemplateCopy::size()).toList();
    map.insert(QStringLiteral("name"), name);
    map.insert(QStringLiteral("fileName"), bodyFileName(name));
    // A body whose image never loaded has no size; it publishes as 0 x 0.
    map.insert(QStringLiteral("size"),
               QVariantMap {{QStringLiteral("width"), std::max(size.value(0).toInt(), 0)},
                            {QStringLiteral("height"), std::max(size.value(1).toInt(), 0)}});
    map.insert(QStringLiteral("fixtures"), fixtures);
    return map;
}

} // namespace

// The global definitions are left out here, as only globals() needs them and reads them itself.
TemplateDataMaker::TemplateDataMaker(const QVariantMap &copy)
    : m_copy(copy),
      m_bodyDefinitions(definitionsOf(copy.value(TemplateCopy::bodyDefinitions()))),
      m_fixtureDefinitions(definitionsOf(copy.value(TemplateCopy::fixtureDefinitions())))
{
}

// Reads only the global entries of the copy, so it works on a copy without bodies.
QVariantMap TemplateDataMaker::globals() const
{
    try {
        return parameterValues(m_copy.value(TemplateCopy::globalValues()),
                               definitionsOf(m_copy.value(TemplateCopy::globalDefinitions())));
    } catch (const TemplateValueError &error) {
        throw Error(TemplateValueError::tr("Global values: %1").arg(error.message()), QString(),
                    -1);
    }
}

// Keeps the order of the copies. The first damaged body throws, and the bodies made before it are
// lost with the list.
QVariantList TemplateDataMaker::bodies(const QVariantList &copies, Outlines outlines) const
{
    QVariantList bodies;
    bodies.reserve(copies.size());
    for (const QVariant &body : copies)
        bodies.append(bodyData(body.toMap(), m_bodyDefinitions, m_fixtureDefinitions, outlines));
    return bodies;
}

QVariantMap TemplateDataMaker::document(const QVariantMap &copy)
{
    const TemplateDataMaker maker(copy);
    QVariantMap map = maker.globals();
    // Goes in after the global values and so replaces a global parameter named "bodies". The
    // outlines are whole here, by the default argument.
    map.insert(QStringLiteral("bodies"), maker.bodies(copy.value(TemplateCopy::bodies()).toList()));
    return map;
}
