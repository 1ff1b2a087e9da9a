/*
 * Builds the nested map a template reads: the global parameters and a list of bodies, each with
 * its own parameters and a list of fixtures. The data comes from a TemplateSource, while the
 * pieces and hull of polygons come from a PolygonDataBatch that is given polygonData() to compute
 * them. On the way each parameter value is brought to its declared type, and coordinates are
 * checked to be finite. A bad value throws ValueError, which the level that knows the place
 * catches and throws again as a plain Error with that place in front.
 */
#include "templatedatabuilder.h"

#include "convexdecomposition.h"
#include "element.h"
#include "genericparameter.h"
#include "pointlist.h"
#include "stringhelpers.h"
#include "templatesource.h"
#include "tracererror.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointF>
#include <QSize>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A damaged value in the tree. Each level of the builder puts the place in
// front of the message: the document, the body, or the body and fixture.
class ValueError : public Error
{
public:
    explicit ValueError(const QString &message) : Error(message, QString(), -1) { }
};

// Free functions have no class to take a translation context from, so it is given here; the
// QT_TRANSLATE_NOOP marks below must use the same context, or their texts are not found.
QString tr(const char *text)
{
    return QCoreApplication::translate("TemplateDataBuilder", text);
}

// Hands the number back unchanged, so the check can stand inside an expression; a NaN and both
// infinities throw.
double finiteNumber(double number, const QString &what)
{
    if (!std::isfinite(number))
        throw ValueError(tr("%1 is not a finite number (%2)").arg(what).arg(number));
    return number;
}

// A float widened to double prints all the digits of its binary value
// (0.30000001192092896); the double read back from the float's own shortest
// text prints as the user typed it (0.3). Both conversions ignore the
// user's locale.
double shortestDouble(float number)
{
    // The shortest text of a float, such as -1.1754944e-38, fits well within 32 characters, so the
    // conversion can't run out of room. An infinity or a NaN passes through as "inf" or "nan" and
    // is refused by the caller's check.
    char text[32] = {};
    const auto written = std::to_chars(text, text + sizeof(text), number);
    double result = 0;
    std::from_chars(text, written.ptr, result);
    return result;
}

// Bool is not among these types, so a true stored for a number parameter is refused instead of
// being published as 1.
bool isInteger(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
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
        return tr("the text \"%1\"").arg(value.toString());
    // A whole-number parameter holding 0.5 is described as "0.5 (double)", a point as "(1, 2)
    // (QPointF)".
    return QStringLiteral("%1 (%2)").arg(shownValue(value), QString::fromLatin1(value.typeName()));
}

// Never returns, which lets the conversions below end with this call in place of a return value.
[[noreturn]] void wrongType(const QVariant &value, const GenericParameter &definition)
{
    throw ValueError(tr("parameter \"%1\" holds %2, which is no %3 value")
                         .arg(definition.name(), describedValue(value), definition.type()));
}

// The result is a double whatever number type was stored: a float 0.3 gives 0.3, an int 3 gives
// 3.0. A text is refused even when it spells a number.
QVariant floatValue(const QVariant &value, const GenericParameter &definition)
{
    // The parameter is named only when it fails: this runs for every float
    // parameter of every body and fixture.
    const auto finite = [&definition](double number) {
        return std::isfinite(number)
            ? number
            : finiteNumber(number, tr("parameter \"%1\"").arg(definition.name()));
    };
    if (value.userType() == QMetaType::Float)
        return finite(shortestDouble(value.toFloat()));
    if (value.userType() == QMetaType::Double)
        return finite(value.toDouble());
    if (isInteger(value)) {
        // Integers up to 2^53 convert exactly.
        const double number = value.toDouble();
        if (std::abs(number) <= 9007199254740992.0)
            return number;
    }
    wrongType(value, definition);
}

// Integers, and floating values without a fraction, inside the range.
QVariant integerValue(const QVariant &value, const GenericParameter &definition, qint64 min,
                      qint64 max)
{
    bool inRange = false;
    qint64 number = 0;
    if (value.userType() == QMetaType::ULongLong) {
        // Compared unsigned, because 18446744073709551615 read as a qint64 would be -1 and could
        // pass a range that reaches below zero. A number that passes is at most max, so the cast
        // after it keeps its value.
        inRange = value.toULongLong() <= quint64(max);
        number = qint64(value.toULongLong());
    } else if (isInteger(value)) {
        number = value.toLongLong();
        inRange = number >= min && number <= max;
    } else if (isFloating(value)) {
        // 3.0 passes as 3 and 3.5 is refused. The finite check is needed as well, since an
        // infinity equals its own truncation.
        const double floating = value.toDouble();
        inRange = std::isfinite(floating) && std::trunc(floating) == floating
            && floating >= double(min) && floating <= double(max);
        // Converted only once it is known to be in range: casting a double that the integer type
        // can't hold is undefined behaviour.
        number = inRange ? qint64(floating) : 0;
    }
    if (!inRange)
        wrongType(value, definition);
    // The declared range picks the result type, not the number: with an upper bound of 4294967295
    // even 5 leaves as quint32, with 2147483647 it leaves as int. A range that goes above int's
    // maximum must not also go below zero, as quint32 would turn -1 into 4294967295.
    if (max > std::numeric_limits<qint32>::max())
        return quint32(number);
    return int(number);
}

QVariant boolValue(const QVariant &value, const GenericParameter &definition)
{
    if (value.userType() == QMetaType::Bool)
        return value;
    // The integers 0 and 1 become false and true; 2, a floating 1.0 and the text "true" are
    // refused.
    if (isInteger(value) && (value.toLongLong() == 0 || value.toLongLong() == 1))
        return value.toLongLong() == 1;
    wrongType(value, definition);
}

QVariant textValue(const QVariant &value, const GenericParameter &definition)
{
    if (value.userType() != QMetaType::QString)
        wrongType(value, definition);
    return value;
}

// Takes a string list as it is, or a variant list whose items are all texts; an empty variant list
// gives an empty string list. One item of another type refuses the whole list, and the message
// describes the list, not the item.
QVariant textListValue(const QVariant &value, const GenericParameter &definition)
{
    if (value.userType() == QMetaType::QStringList)
        return value;
    if (value.userType() != QMetaType::QVariantList)
        wrongType(value, definition);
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
QVariant publishedValue(const QVariant &value, const GenericParameter &definition)
{
    if (!value.isValid())
        return value;
    const ParameterTypeRow &row = ParameterTypeRow::of(definition.parameterType());
    switch (row.published) {
    case ParameterTypeRow::Published::Float:
        return floatValue(value, definition);
    case ParameterTypeRow::Published::Integer:
        return integerValue(value, definition, row.lowest, row.highest);
    case ParameterTypeRow::Published::Bool:
        return boolValue(value, definition);
    case ParameterTypeRow::Published::Text:
        return textValue(value, definition);
    case ParameterTypeRow::Published::TextList:
        return textListValue(value, definition);
    }
    // The switch has no default, so a compiler can warn when a new kind lacks its case; a value of
    // such a kind would leave here unconverted.
    return value;
}

// The definitions decide what is published: a stored value without a definition is left out, and a
// definition without a stored value gives its default. Defaults go through the same conversion, so
// a wrong one fails too.
QVariantMap parameterValues(const QHash<QString, QVariant> &stored,
                            const QList<GenericParameter *> &definitions)
{
    QVariantMap map;
    for (const GenericParameter *definition : definitions) {
        const auto found = stored.constFind(definition->name());
        const QVariant value
            = found != stored.constEnd() ? found.value() : definition->defaultValue();
        map.insert(definition->name(), publishedValue(value, *definition));
    }
    return map;
}

// The message is translated only for a point that fails, as the check runs
// for every point, on pool threads too.
void checkFinite(const QPointF &point, const char *what)
{
    // At least one of the two calls throws here; when both coordinates are bad, the message shows
    // x.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
        finiteNumber(point.x(), tr(what));
        finiteNumber(point.y(), tr(what));
    }
}

QVariantMap finitePointMap(const QPointF &point, const char *what)
{
    checkFinite(point, what);
    return pointToVariantMap(point);
}

// The template's list of point maps, which only the render worker makes;
// every corner is checked here, so that a damaged one fails the publish
// with its body and fixture named.
QVariant pointList(const GPolygonF &polygon)
{
    for (const QPointF &point : polygon)
        checkFinite(point, QT_TRANSLATE_NOOP("TemplateDataBuilder", "a corner of the outline"));
    return QVariant::fromValue(PointList(polygon));
}

// The pieces and the hull of an outline; reads nothing but its arguments.
QVariantMap polygonData(const GPolygonF &outline, const PolygonExport &conversion)
{
    const QList<GPolygonF> convexPieces = splitIntoConvexPolygons(outline);
    QVariantList pieces;
    pieces.reserve(convexPieces.size());
    for (const GPolygonF &piece : convexPieces)
        pieces.append(pointList(conversion.exported(piece)));
    return QVariantMap {{QStringLiteral("polygons"), pieces},
                        {QStringLiteral("hull"), pointList(conversion.exported(outline))}};
}

// A line break would cut the marker line, and the publisher refuses every
// control character.
QString fileNameOf(const QString &name)
{
    // "a\nb" and "a\tb" both become "a_b", so bodies with different names can end up with the same
    // file name.
    return replaceControlCharacters(name, QLatin1Char('_'));
}

void insertPolygonData(QVariantMap &map, const TemplateSource::FixtureSource &fixture,
                       const PolygonDataBatch &batch)
{
    // The caller must have checked that the fixture has a polygon, as it is dereferenced here.
    const QVariantMap data = batch.data(fixture.polygonKey, *fixture.polygon);
    map.insert(QStringLiteral("type"), QStringLiteral("POLYGON"));
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        map.insert(it.key(), it.value());
}

void insertCircleData(QVariantMap &map, const TemplateSource::FixtureSource &fixture)
{
    map.insert(QStringLiteral("type"), QStringLiteral("CIRCLE"));
    map.insert(QStringLiteral("center"),
               finitePointMap(fixture.center,
                              QT_TRANSLATE_NOOP("TemplateDataBuilder", "the circle's centre")));
    map.insert(QStringLiteral("radius"), finiteNumber(fixture.radius, tr("the circle's radius")));
}

QVariantMap fixtureData(const TemplateSource::FixtureSource &fixture, const PolygonDataBatch &batch)
{
    // The parameters go in first, so that the fixed entries inserted after them replace a
    // parameter of the same name, such as "isCircle". Both flags are set for every fixture; one
    // that is neither circle nor polygon has two false flags and no shape data.
    QVariantMap map = parameterValues(fixture.values, fixture.definitions);
    map.insert(QStringLiteral("isCircle"), fixture.isCircle);
    if (fixture.isCircle)
        insertCircleData(map, fixture);
    const bool isPolygon = fixture.polygon.has_value();
    map.insert(QStringLiteral("isPolygon"), isPolygon);
    if (isPolygon)
        insertPolygonData(map, fixture, batch);
    return map;
}

QVariantMap bodyData(const TemplateSource::BodySource &body, const PolygonDataBatch &batch)
{
    QVariantMap map;
    // Covers only the body's own values. The fixtures have their own try below, which adds the
    // fixture's number, and since both throw a plain Error, no outer handler for ValueError puts a
    // second place in front.
    try {
        map = parameterValues(body.values, body.definitions);
        map.insert(QStringLiteral("anchorPointRel"),
                   finitePointMap(body.anchorPointRel,
                                  QT_TRANSLATE_NOOP("TemplateDataBuilder", "the anchor point")));
        map.insert(QStringLiteral("anchorPointAbs"),
                   finitePointMap(body.anchorPointAbs,
                                  QT_TRANSLATE_NOOP("TemplateDataBuilder", "the anchor point")));
    } catch (const ValueError &error) {
        throw Error(tr("Body \"%1\": %2").arg(body.name, error.message()), QString(), -1);
    }
    QVariantList fixtures;
    fixtures.reserve(int(body.fixtures.size()));
    // Messages count fixtures from 1: index 0 is reported as fixture 1.
    for (size_t i = 0; i < body.fixtures.size(); ++i) {
        try {
            fixtures.append(fixtureData(body.fixtures[i], batch));
        } catch (const TracerError &error) {
            throw Error(tr("Body \"%1\", fixture %2: the polygon cannot be split into convex "
                           "pieces (%3)")
                            .arg(body.name)
                            .arg(i + 1)
                            .arg(error.message()),
                        QString(), -1);
        } catch (const ValueError &error) {
            throw Error(
                tr("Body \"%1\", fixture %2: %3").arg(body.name).arg(i + 1).arg(error.message()),
                QString(), -1);
        }
    }
    map.insert(QStringLiteral("name"), body.name);
    // The name stays as the user gave it, control characters included; only the file name has them
    // replaced.
    map.insert(QStringLiteral("fileName"), fileNameOf(body.name));
    // A body whose image never loaded has no size; it publishes as 0 x 0.
    map.insert(QStringLiteral("size"), sizeToVariantMap(body.imageSize.expandedTo(QSize(0, 0))));
    map.insert(QStringLiteral("fixtures"), fixtures);
    return map;
}

} // namespace

QVariantMap templateParameterValues(const GenericDataProvider *store,
                                    const QList<GenericParameter *> &definitions)
{
    return parameterValues(store->values(), definitions);
}

QVariantMap documentTemplateData(const ElementListModel *document)
{
    // The temporary batch lives until the end of this full expression, so it outlasts the build
    // that reads from it.
    return documentTemplateData(document,
                                *polygonTemplateData(document, DecompositionThreads::GlobalPool));
}

std::unique_ptr<PolygonDataBatch> polygonTemplateData(const ElementListModel *document,
                                                      DecompositionThreads threads)
{
    return std::make_unique<PolygonDataBatch>(polygonData, document, threads);
}

// A batch bound to no document, of the kind fixtureTemplateData() and bodyTemplateData() make for
// themselves.
std::unique_ptr<PolygonDataBatch> polygonTemplateData()
{
    return std::make_unique<PolygonDataBatch>(polygonData);
}

QVariantMap documentTemplateData(const ElementListModel *document, const PolygonDataBatch &batch)
{
    // Takes the source from the document for this one call and passes no stop flag, so the build
    // ends only by finishing or throwing.
    return documentTemplateData(TemplateSource(document), batch);
}

// The stop flag may be null. It is looked at before each body, so a body already begun is finished
// first, and a flag set during the last body no longer has an effect.
QVariantMap documentTemplateData(const TemplateSource &document, const PolygonDataBatch &batch,
                                 const std::atomic_bool *stop)
{
    QVariantMap map;
    try {
        map = parameterValues(document.values(), document.definitions());
    } catch (const ValueError &error) {
        throw Error(tr("Global values: %1").arg(error.message()), QString(), -1);
    }
    QVariantList bodies;
    bodies.reserve(int(document.bodies().size()));
    for (const TemplateSource::BodySource &body : document.bodies()) {
        // The flag guards no other data, so relaxed order is enough. A stopped build returns an
        // empty map, which can't be mistaken for a finished one: that holds "bodies" even when the
        // document has none.
        if (stop && stop->load(std::memory_order_relaxed))
            return {};
        bodies.append(bodyData(body, batch));
    }
    map.insert(QStringLiteral("bodies"), bodies);
    return map;
}

// A wrong value leaves with no body or fixture named, as that text is added in bodyData(), which
// this call goes around.
QVariantMap fixtureTemplateData(const Fixture *fixture)
{
    return fixtureData(TemplateSource::fixtureSource(fixture), PolygonDataBatch(polygonData));
}

QVariantMap bodyTemplateData(const Element *body)
{
    return bodyData(TemplateSource::bodySource(body), PolygonDataBatch(polygonData));
}

// Must stay the same rule as the "fileName" entry of a body, because RepeatedFileCheck uses it to
// find the bodies behind a written file.
QString bodyFileName(const QString &bodyName)
{
    return fileNameOf(bodyName);
}

// Checks nothing itself; finitePointMap() is the way in for coordinates that may be damaged.
QVariantMap pointToVariantMap(const QPointF &point)
{
    return QVariantMap {{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}};
}

// Negative sides pass through; bodyData() raises them to 0 before it calls this.
QVariantMap sizeToVariantMap(const QSize &size)
{
    return QVariantMap {{QStringLiteral("width"), size.width()},
                        {QStringLiteral("height"), size.height()}};
}
