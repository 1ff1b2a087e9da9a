#pragma once

#include "propertydescriptiont.h"
#include "propertyenumelement.h"

#include <QList>

// Describes a PropertyEnum property: the permitted elements in the order
// they were added, found by name. A default with a name is the first element
// from the start; a later setDefaultValue adds nothing to the list. Names
// are not checked for duplicates; lookups find the first.
class PropertyDescriptionEnum : public PropertyDescriptionT<PropertyEnumElement>
{
public:
    PropertyDescriptionEnum(const QString &name, const QString &label, const QString &toolTip,
                            const PropertyEnumElement &defaultValue);
    ~PropertyDescriptionEnum() override;

    void accept(PropertyDescriptionVisitor *visitor) override;

    QList<PropertyEnumElement> elements() const { return m_elements; }
    void addElement(const PropertyEnumElement &element);
    void addElement(const QString &text, const QString &name);
    // The first element of that name; ErrorDoesNotExist when there is none.
    PropertyEnumElement element(const QString &name) const;
    void setDefaultValueByName(const QString &name);

private:
    QList<PropertyEnumElement> m_elements;
};
