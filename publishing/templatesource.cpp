/*
 * Copies out of a document what its template data is made from: the values and parameter
 * definitions of the document, then those of each body with its fixtures nested in it. The
 * constructor walks the rows in order and bodySource calls fixtureSource per fixture, so bodies
 * and fixtures keep the document's order.
 */
#include "templatesource.h"

#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"

TemplateSource::TemplateSource(const ElementListModel *document)
    : m_values(document->values()), m_definitions(document->exporter()->globalParameters()
                                                  + document->exporter()->bitfieldParameters())
{
    m_bodies.reserve(size_t(document->rowCount()));
    for (int row = 0; row < document->rowCount(); ++row) {
        // A row without an element is skipped, so m_bodies can be shorter than the row count and
        // an index into it need not be a row number.
        if (const Element *body = document->element(row))
            m_bodies.push_back(bodySource(body));
    }
}

TemplateSource::BodySource TemplateSource::bodySource(const Element *body)
{
    BodySource source;
    source.values = body->values();
    source.definitions = body->exporter()->bodyParameters();
    source.name = body->name();
    source.anchorPointRel = body->exporterAnchorPointRel();
    source.anchorPointAbs = body->exporterAnchorPointAbs();
    source.imageSize = body->imageSize();
    const QList<Fixture *> fixtures = body->fixtures();
    source.fixtures.reserve(size_t(fixtures.size()));
    for (const Fixture *fixture : fixtures)
        source.fixtures.push_back(fixtureSource(fixture));
    return source;
}

TemplateSource::FixtureSource TemplateSource::fixtureSource(const Fixture *fixture)
{
    FixtureSource source;
    source.values = fixture->values();
    source.definitions = fixture->exporter()->fixtureParameters();
    // A fixture of neither kind keeps just its values and definitions, with the shape members left
    // as FixtureSource sets them.
    if (const auto *circle = dynamic_cast<const FixtureCircle *>(fixture)) {
        source.isCircle = true;
        source.center = circle->exportedCenter();
        source.radius = circle->radius();
    } else if (const auto *polygon = dynamic_cast<const FixturePolygon *>(fixture)) {
        source.polygonKey = polygon;
        source.polygon = PolygonDataBatch::jobOf(polygon);
    }
    return source;
}
