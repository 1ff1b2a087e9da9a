#pragma once

#include "propertystruct.h"

#include <QMap>

class PropertyDescription;

// A structure whose children are built at run time from descriptions, in
// description order, or added by derived classes. It owns its children from
// the moment they are added, also while a derived constructor is still
// running, so a construction that fails half way leaves nothing behind.
class PropertyStructDynamic : public PropertyStruct
{
public:
    PropertyStructDynamic(GProject *owner, const QList<PropertyDescription *> &descriptions);
    ~PropertyStructDynamic() override;

    // Takes ownership and becomes the child's parent; ErrorAlreadyExists on a
    // name already present, and the caller then keeps the property.
    Property *addProperty(const QString &name, Property *property);
    // The same for a property that nobody else owns: it is deleted when the
    // name is refused.
    Property *adoptProperty(const QString &name, Property *property);

    QList<QString> propertyNames() const override { return m_children.names; }
    Property *property(const QString &name) const override;
    void forEachProperty(const PropertyVisit &visit) const override;

private:
    // Deletes the children whenever the structure goes, a failed
    // construction included: member destructors run in both cases.
    struct Children
    {
        Children() = default;
        Children(const Children &) = delete;
        Children &operator=(const Children &) = delete;
        ~Children();

        QList<QString> names;
        QMap<QString, Property *> properties;
    };

    Children m_children;
};
