#pragma once

#include "genericdataprovider.h"

#include <QMetaType>
#include <QPointF>

class Element;
class Exporter;
class ProjectVisitor;

// One collision shape of a body, in the body's editor frame, with the values
// of the exporter's fixture parameters. Its commands and notifications go
// through the body; it belongs to the body while it is in the body's list.
class Fixture : public GenericDataProvider
{
public:
    explicit Fixture(Element *owner);
    ~Fixture() override;

    void valueChanged() override;
    void pushUndoCommand(QUndoCommand *command) override;
    // Null without an exporter or for a name it does not define.
    QVariant defaultValue(const QString &key) const override;
    ValueScope scope() const override { return ValueScope::Fixture; }
    const GenericParameter *definition(const QString &key) const override;
    virtual void accept(ProjectVisitor *visitor) = 0;

    Element *element() const { return m_element; }
    Exporter *exporter() const;
    // The origin of published coordinates, in the exporter's frame.
    QPointF origin() const;

private:
    Q_DISABLE_COPY(Fixture)

    Element *m_element;
};

Q_DECLARE_METATYPE(Fixture *)
