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

Exporter *Fixture::exporter() const
{
    return m_element->exporter();
}

QPointF Fixture::origin() const
{
    const Exporter *exporter = this->exporter();
    QPointF point = m_element->anchorPointAbs();
    if (exporter && exporter->originType() == OriginFixed) {
        const QSize size = m_element->imageSize();
        const QPointF rel = exporter->originRel();
        point = QPointF(rel.x() * size.width(), rel.y() * size.height());
    }
    return m_element->toExporterCoordinates(point);
}
