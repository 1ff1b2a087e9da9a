/*
 * Turns a TemplateSource into nested maps and lists under the keys that TemplateCopy names: a head
 * with the definitions and global values, and a list of bodies with their fixtures. Definitions
 * are written once, while bodies and fixtures hold bare lists of values, so a value's position is
 * what ties it to its definition. Pieces and hulls come from a PolygonDataBatch that runs
 * polygonData, and an outline's failure is stored in its fixture's map instead of ending the copy.
 */
#include "templatecopymaking.h"

#include "convexdecomposition.h"
#include "genericparameter.h"
#include "parametertype.h"
#include "pointlist.h"
#include "systembounds.h"
#include "templatecopy.h"
#include "templatesource.h"
#include "templatevalueerror.h"
#include "tracererror.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointF>
#include <QSize>

namespace {

// The template's list of point maps, which only the render worker makes;
// every corner is checked here, so that a damaged one fails the publish
// with its body and fixture named.
QVariant pointList(const GPolygonF &polygon)
{
    for (const QPointF &point : polygon)
        TemplateValueError::checkFinite(
            point, QT_TRANSLATE_NOOP("TemplateValueError", "a corner of the outline"));
    return QVariant::fromValue(PointList(polygon));
}

// The pieces and the hull of an outline; reads nothing but its arguments.
QVariantMap polygonData(const GPolygonF &outline, const PolygonExport &conversion)
{
    // The split works on the outline as it was given. Each piece and the whole outline are
    // converted afterwards by the same conversion, so they end up in one frame.
    const QList<GPolygonF> convexPieces = splitIntoConvexPolygons(outline);
    QVariantList pieces;
    pieces.reserve(convexPieces.size());
    for (const GPolygonF &piece : convexPieces)
        pieces.append(pointList(conversion.exported(piece)));
    // The hull entry is the converted outline itself; no convex hull is computed here.
    return QVariantMap {{TemplateCopy::polygons(), pieces},
                        {TemplateCopy::hull(), pointList(conversion.exported(outline))}};
}

TemplateCopy::Form formOf(ParameterTypeRow::Published published)
{
    // There is no default label, so a compiler that warns of unhandled enumerators can point out a
    // new one. Text leaves the switch for the return that also serves a value outside the
    // enumeration.
    switch (published) {
    case ParameterTypeRow::Published::Float:
        return TemplateCopy::Form::Float;
    case ParameterTypeRow::Published::Integer:
        return TemplateCopy::Form::Integer;
    case ParameterTypeRow::Published::Bool:
        return TemplateCopy::Form::Bool;
    case ParameterTypeRow::Published::Text:
        break;
    case ParameterTypeRow::Published::TextList:
        return TemplateCopy::Form::TextList;
    }
    return TemplateCopy::Form::Text;
}

QVariantList definitionsCopy(const QList<GenericParameter *> &definitions)
{
    QVariantList list;
    list.reserve(definitions.size());
    for (const GenericParameter *definition : definitions) {
        const ParameterTypeRow &row = ParameterTypeRow::of(definition->parameterType());
        // The five fields have no keys and are told apart by position, so their order must stay in
        // step with the code that reads the copy.
        const QVariantList fields {definition->name(), definition->type(),
                                   int(formOf(row.published)), row.lowest, row.highest};
        // The QVariant wrapper adds the fields as one element. Appending the bare list would join
        // its items to the outer one, so two definitions would give ten entries instead of two.
        list.append(QVariant(fields));
    }
    return list;
}

// The stored value of each definition, else its default.
QVariantList valuesCopy(const QHash<QString, QVariant> &stored,
                        const QList<GenericParameter *> &definitions)
{
    // The result follows the order of the definitions, and stored names without a definition are
    // left out. With definitions a, b and c and only b stored, it holds the default of a, the
    // stored b and the default of c.
    QVariantList list;
    list.reserve(definitions.size());
    for (const GenericParameter *definition : definitions) {
        const auto found = stored.constFind(definition->name());
        list.append(found != stored.constEnd() ? found.value() : definition->defaultValue());
    }
    return list;
}

QVariantList pointCopy(const QPointF &point)
{
    return QVariantList {point.x(), point.y()};
}

// A failure to make the pieces goes with the fixture, so that the worker
// reports the first damage in document order, whichever it is.
void insertPolygonCopy(QVariantMap &map, const TemplateSource::FixtureSource &fixture,
                       PolygonDataBatch &batch)
{
    // Both inserts come after take, so a throw leaves neither key behind and the map gets a
    // failure text instead. The two kinds of failure have separate keys, which lets the reader
    // tell them apart. Exceptions of other types go on to the caller.
    try {
        const QVariantMap data = batch.take(fixture.polygonKey, *fixture.polygon);
        map.insert(TemplateCopy::hull(), data.value(TemplateCopy::hull()));
        map.insert(TemplateCopy::polygons(), data.value(TemplateCopy::polygons()));
    } catch (const TracerError &error) {
        map.insert(TemplateCopy::piecesFailed(), error.message());
    } catch (const TemplateValueError &error) {
        map.insert(TemplateCopy::pointsFailed(), error.message());
    }
}

QVariantMap fixtureCopy(const TemplateSource::FixtureSource &fixture, PolygonDataBatch &batch)
{
    // The keys present tell the kind of fixture: a circle entry, polygon data or a failure text,
    // or values alone for a fixture that is neither. A circle at (3, 4) with radius 5 is stored as
    // the list 3, 4, 5.
    QVariantMap map {{TemplateCopy::values(), valuesCopy(fixture.values, fixture.definitions)}};
    if (fixture.isCircle)
        map.insert(TemplateCopy::circle(),
                   QVariantList {fixture.center.x(), fixture.center.y(), fixture.radius});
    if (fixture.polygon)
        insertPolygonCopy(map, fixture, batch);
    return map;
}

QVariantMap bodyCopy(const TemplateSource::BodySource &body, PolygonDataBatch &batch)
{
    QVariantList fixtures;
    fixtures.reserve(int(body.fixtures.size()));
    for (const TemplateSource::FixtureSource &fixture : body.fixtures)
        fixtures.append(fixtureCopy(fixture, batch));
    // The body's map holds no definitions; its values and those of its fixtures must be matched by
    // position with the lists in templateCopyHead.
    return QVariantMap {
        {TemplateCopy::name(), body.name},
        {TemplateCopy::values(), valuesCopy(body.values, body.definitions)},
        {TemplateCopy::anchorPointRel(), pointCopy(body.anchorPointRel)},
        {TemplateCopy::anchorPointAbs(), pointCopy(body.anchorPointAbs)},
        {TemplateCopy::size(), QVariantList {body.imageSize.width(), body.imageSize.height()}},
        {TemplateCopy::fixtures(), fixtures}};
}

// Every body and fixture has the definitions of the document's exporter;
// the copy holds them once, as the first of each has them.
QVariantList fixtureDefinitionsCopy(const std::vector<TemplateSource::BodySource> &bodies)
{
    // The first body may have no fixtures, so the search goes on until one has. With fixture
    // counts of 0, 0 and 3, the third body's first fixture supplies the definitions; a document
    // without fixtures gives an empty list.
    for (const TemplateSource::BodySource &body : bodies) {
        if (!body.fixtures.empty())
            return definitionsCopy(body.fixtures.front().definitions);
    }
    return {};
}

} // namespace

std::unique_ptr<PolygonDataBatch> polygonTemplateData(const ElementListModel *document,
                                                      ConvexPiecesPlace place)
{
    return std::make_unique<PolygonDataBatch>(polygonData, document, place);
}

std::unique_ptr<PolygonDataBatch> polygonTemplateData()
{
    return std::make_unique<PolygonDataBatch>(polygonData);
}

QVariantMap templateCopyHead(const TemplateSource &document)
{
    // Calling front() on an empty vector is undefined, hence the separate case for a document
    // without bodies.
    return QVariantMap {
        {TemplateCopy::globalDefinitions(), definitionsCopy(document.definitions())},
        {TemplateCopy::globalValues(), valuesCopy(document.values(), document.definitions())},
        {TemplateCopy::bodyDefinitions(),
         document.bodies().empty() ? QVariantList()
                                   : definitionsCopy(document.bodies().front().definitions)},
        {TemplateCopy::fixtureDefinitions(), fixtureDefinitionsCopy(document.bodies())}};
}

QVariantList bodyCopies(const TemplateSource &document, PolygonDataBatch &polygons, int first,
                        int last)
{
    QVariantList bodies;
    bodies.reserve(last - first);
    // The range leaves out last, so 0 to 4 and 4 to 8 together copy eight bodies once each. Both
    // ends must lie within the list of bodies, with first no greater than last.
    for (int i = first; i < last; ++i) {
        // Asked before each body rather than once, because the list grows with every body
        // appended.
        SystemBounds::checkAddressSpace();
        bodies.append(bodyCopy(document.bodies().at(size_t(i)), polygons));
    }
    return bodies;
}

QVariantMap templateCopy(const TemplateSource &document, PolygonDataBatch &polygons)
{
    QVariantMap copy = templateCopyHead(document);
    copy.insert(TemplateCopy::bodies(),
                bodyCopies(document, polygons, 0, int(document.bodies().size())));
    return copy;
}
