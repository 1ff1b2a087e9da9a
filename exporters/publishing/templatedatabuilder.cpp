/*
 * Turns a document into nested variant maps, from the top down: the document map collects body
 * maps, and each of those collects fixture maps. At each level the parameter values go in first
 * and the fixed keys, such as "bodies" or "name", after them, so a parameter with the same name as
 * a fixed key is replaced. A polygon that cannot be split raises an error in the fixture step, and
 * the body step catches it to add the body's name and the fixture's number.
 */
#include "templatedatabuilder.h"

#include "convexdecomposition.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "tracererror.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointF>
#include <QSize>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A float widened to double prints all the digits of its binary value
// (0.30000001192092896); the double read back from the float's own shortest
// text prints as the user typed it (0.3).
QVariant publishedValue(const QVariant &value)
{
    if (value.userType() != QMetaType::Float)
        return value;
    const float number = value.toFloat();
    // Infinity and NaN have no digits to shorten, so they are widened as they are.
    if (!std::isfinite(number))
        return double(number);
    // to_chars writes no terminator; the zero fill and the byte held back from it end the text for
    // strtod.
    char text[32] = {};
    std::to_chars(text, text + sizeof(text) - 1, number);
    return std::strtod(text, nullptr);
}

// The maps of a fixture's points. Every outline corner is a corner of a few
// pieces and of the hull, so each point's map is built once and shared.
// Points are told apart by their bits, as they print.
class PointMaps
{
public:
    QVariant value(const QPointF &point)
    {
        // Comparing bits keeps 0.0 and -0.0 apart, which compare equal as doubles but print
        // differently, and lets a NaN find its own entry.
        const double coordinates[2] = {point.x(), point.y()};
        QPair<quint64, quint64> key;
        std::memcpy(&key.first, &coordinates[0], sizeof(key.first));
        std::memcpy(&key.second, &coordinates[1], sizeof(key.second));
        auto found = m_maps.find(key);
        if (found == m_maps.end())
            found = m_maps.insert(key, pointToVariantMap(point));
        return found.value();
    }

private:
    QHash<QPair<quint64, quint64>, QVariant> m_maps;
};

QVariantList exportedPolygonList(const FixturePolygon *fixture, const GPolygonF &polygon,
                                 PointMaps &maps)
{
    // The conversion comes before the lookup, so the shared maps are keyed by exported
    // coordinates. A corner is shared only where its pieces and the hull convert to the same bits.
    const GPolygonF exported = fixture->exportedPolygon(fixture->origin(), polygon);
    QVariantList list;
    list.reserve(exported.size());
    for (const QPointF &point : exported)
        list.append(maps.value(point));
    return list;
}

// The outline is split in the document's frame and each piece is converted afterwards. "hull" is
// the whole outline converted in the same way, so it may be concave.
void insertPolygonData(QVariantMap &map, const FixturePolygon *fixture)
{
    const GPolygonF outline = fixture->polygon();
    PointMaps maps;
    QVariantList pieces;
    // A failed split throws here, before any key has been added to the map.
    for (const GPolygonF &piece : splitIntoConvexPolygons(outline))
        pieces.append(QVariant(exportedPolygonList(fixture, piece, maps)));
    map.insert(QStringLiteral("type"), QStringLiteral("POLYGON"));
    map.insert(QStringLiteral("polygons"), pieces);
    map.insert(QStringLiteral("hull"), exportedPolygonList(fixture, outline, maps));
}

void insertCircleData(QVariantMap &map, const FixtureCircle *fixture)
{
    map.insert(QStringLiteral("type"), QStringLiteral("CIRCLE"));
    map.insert(QStringLiteral("center"), pointToVariantMap(fixture->exportedCenter()));
    map.insert(QStringLiteral("radius"), fixture->radius());
}

} // namespace

// The definitions decide which keys appear: a stored value without a definition is left out, and a
// definition without a stored value gets its default. If two definitions share a name, the later
// one wins.
QVariantMap templateParameterValues(const GenericDataProvider *store,
                                    const QList<GenericParameter *> &definitions)
{
    const QHash<QString, QVariant> stored = store->values();
    QVariantMap map;
    for (const GenericParameter *definition : definitions) {
        const auto found = stored.constFind(definition->name());
        const QVariant value
            = found != stored.constEnd() ? found.value() : definition->defaultValue();
        map.insert(definition->name(), publishedValue(value));
    }
    return map;
}

QVariantMap documentTemplateData(const ElementListModel *document)
{
    const Exporter *exporter = document->exporter();
    QVariantMap map = templateParameterValues(
        document, exporter->globalParameters() + exporter->bitfieldParameters());
    QVariantList bodies;
    for (int row = 0; row < document->rowCount(); ++row) {
        if (const Element *body = document->element(row))
            bodies.append(bodyTemplateData(body));
    }
    map.insert(QStringLiteral("bodies"), bodies);
    return map;
}

QVariantMap fixtureTemplateData(const Fixture *fixture)
{
    QVariantMap map = templateParameterValues(fixture, fixture->exporter()->fixtureParameters());
    const auto *circle = dynamic_cast<const FixtureCircle *>(fixture);
    const auto *polygon = dynamic_cast<const FixturePolygon *>(fixture);
    // Both flags are set for every fixture, so a template can test either one; the shape's own
    // keys exist only where its flag is true.
    map.insert(QStringLiteral("isCircle"), circle != nullptr);
    if (circle)
        insertCircleData(map, circle);
    map.insert(QStringLiteral("isPolygon"), polygon != nullptr);
    if (polygon)
        insertPolygonData(map, polygon);
    return map;
}

QVariantMap bodyTemplateData(const Element *body)
{
    QVariantMap map = templateParameterValues(body, body->exporter()->bodyParameters());
    QVariantList fixtures;
    const QList<Fixture *> list = body->fixtures();
    for (int i = 0; i < list.size(); ++i) {
        // Only the splitting error is reworded; any other exception passes through unchanged. The
        // number in the message counts from 1, so the fixture at index 0 is reported as fixture 1.
        try {
            fixtures.append(fixtureTemplateData(list.at(i)));
        } catch (const TracerError &error) {
            throw Error(QCoreApplication::translate(
                            "TemplateDataBuilder",
                            "Body \"%1\", fixture %2: the polygon cannot be split into convex "
                            "pieces (%3)")
                            .arg(body->name())
                            .arg(i + 1)
                            .arg(error.message()),
                        QString(), -1);
        }
    }
    map.insert(QStringLiteral("name"), body->name());
    map.insert(QStringLiteral("anchorPointRel"), pointToVariantMap(body->exporterAnchorPointRel()));
    map.insert(QStringLiteral("anchorPointAbs"), pointToVariantMap(body->exporterAnchorPointAbs()));
    map.insert(QStringLiteral("size"), sizeToVariantMap(body->imageSize()));
    map.insert(QStringLiteral("fixtures"), fixtures);
    return map;
}

QVariantMap pointToVariantMap(const QPointF &point)
{
    return QVariantMap {{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}};
}

QVariantMap sizeToVariantMap(const QSize &size)
{
    return QVariantMap {{QStringLiteral("width"), size.width()},
                        {QStringLiteral("height"), size.height()}};
}

// Keeps the order of the points and converts nothing, unlike exportedPolygonList: the coordinates
// are published as given.
QVariantList polygonToVariantList(const GPolygonF &polygon)
{
    QVariantList list;
    list.reserve(polygon.size());
    for (const QPointF &point : polygon)
        list.append(pointToVariantMap(point));
    return list;
}
