/*
 * Ties a fixture to its element: notifications, undo commands and the exporter lookup are
 * forwarded there, and defaults and definitions come from that element's exporter. The element
 * pointer is used unchecked, so it must be non-null and alive at each such call.
 */
#include "fixture.h"

#include "element.h"
#include "exporter.h"

Fixture::Fixture(Element *owner) : m_element(owner) { }

Fixture::~Fixture() = default;

void Fixture::valueChanged()
{
    m_element->valueChanged();
}

void Fixture::pushUndoCommand(QUndoCommand *command)
{
    m_element->pushUndoCommand(command);
}

QVariant Fixture::defaultValue(const QString &key) const
{
    const Exporter *exporter = this->exporter();
    return exporter ? exporter->fixtureDefaultValue(key) : QVariant();
}

const GenericParameter *Fixture::definition(const QString &key) const
{
    const Exporter *exporter = this->exporter();
    return exporter ? exporter->fixtureParameter(key) : nullptr;
}

Exporter *Fixture::exporter() const
{
    return m_element->exporter();
}

QPointF Fixture::origin() const
{
    const Exporter *exporter = this->exporter();
    const ExporterFrame frame = m_element->exporterFrame();
    // A fixed origin is first made absolute by the frame; otherwise, and without an exporter, the
    // element's anchor serves.
    const bool fixed = exporter && exporter->originType() == OriginFixed;
    return frame.toExporter(fixed ? frame.toAbsolute(exporter->originRel())
                                  : m_element->anchorPointAbs());
}
