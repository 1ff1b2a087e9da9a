#pragma once

#include "propertyenumelement.h"
#include "propertyt.h"

class PropertyDescriptionEnum;

// An enumeration property. setValue accepts only elements of its description
// (text and name; the number travels with the value but is not compared),
// and checks that before anything else, so even the value already held is
// refused when the description does not list it.
class PropertyEnum : public PropertyT<PropertyEnumElement>
{
public:
    // Starts at the description's default, which must outlive the property.
    PropertyEnum(GProject *owner, PropertyDescriptionEnum *description);
    ~PropertyEnum() override;

    void accept(PropertyVisitor *visitor) override;

    PropertyDescriptionEnum *description() const { return m_description; }

    // ErrorTypeConflict when the description has no equal element.
    void setValue(const PropertyEnumElement &value, const QString &undoText) override;

private:
    PropertyDescriptionEnum *m_description;
};
