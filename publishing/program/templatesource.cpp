/*
 * Copies a document's values, names, anchor points, sizes and shapes into plain structures, and
 * estimates the bytes of the data made from them. The constructor goes through the rows, each body
 * copies its fixtures, and a fixture's dynamic type decides whether a circle or a polygon is
 * filled in. The document is read during construction alone; the estimate later needs the copied
 * members and the definitions they point to, which must therefore outlive this object.
 */
#include "templatesource.h"

#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "genericparameter.h"

namespace {

// A value's key and number as they are handed over, and a text's
// characters, each of two bytes.
const qint64 bytesPerValue = 16;
const qint64 bytesPerCharacter = 2;
// The keys and points of a body or a fixture besides its values.
const qint64 bytesPerBody = 256;
const qint64 bytesPerFixture = 128;
// A corner of an outline stands in its hull and in at most three of its
// pieces' corners (a piece per triangle), two doubles each.
const qint64 bytesPerOutlinePoint = 4 * 16;

// Counts one value per definition, stored or default, as the copy does. Only strings and string
// lists add to the flat cost: a list of "ab" and "cde" takes 16 + (16 + 4) + (16 + 6) = 58 bytes.
qint64 valueBytes(const QHash<QString, QVariant> &values,
                  const QList<GenericParameter *> &definitions)
{
    qint64 bytes = 0;
    for (const GenericParameter *definition : definitions) {
        const QVariant value = values.value(definition->name(), definition->defaultValue());
        bytes += bytesPerValue;
        if (value.userType() == QMetaType::QString)
            bytes += bytesPerCharacter * value.toString().size();
        else if (value.userType() == QMetaType::QStringList) {
            const QStringList texts = value.toStringList();
            for (const QString &text : texts)
                bytes += bytesPerValue + bytesPerCharacter * text.size();
        }
    }
    return bytes;
}

} // namespace

// Global parameters come before bit-field ones, and this order is also the order of the global
// values in the copy.
TemplateSource::TemplateSource(const ElementListModel *document)
    : m_values(document->values()), m_definitions(document->exporter()->globalParameters()
                                                  + document->exporter()->bitfieldParameters())
{
    m_bodies.reserve(size_t(document->rowCount()));
    for (int row = 0; row < document->rowCount(); ++row) {
        // A row without an element is skipped, so an index into m_bodies need not equal the row.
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
    // A fixture of neither type keeps the defaults, so its values alone reach the copy.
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

qint64 TemplateSource::dataBytes() const
{
    qint64 bytes = valueBytes(m_values, m_definitions);
    for (const BodySource &body : m_bodies) {
        // The name counts twice because a body's template data holds it as "name" and as
        // "fileName"; ten characters add 40 bytes.
        bytes += bytesPerBody + 2 * bytesPerCharacter * body.name.size()
            + valueBytes(body.values, body.definitions);
        for (const FixtureSource &fixture : body.fixtures) {
            bytes += bytesPerFixture + valueBytes(fixture.values, fixture.definitions);
            // An outline of four corners adds 4 * 64 = 256 bytes.
            if (fixture.polygon)
                bytes += bytesPerOutlinePoint * fixture.polygon->outline.size();
        }
    }
    return bytes;
}
