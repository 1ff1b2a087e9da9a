/*
 * Guards an enum value: setValue looks the new element up in the description and hands it to the
 * generic setter only if it is listed.
 */
#include "propertyenum.h"

#include "error.h"
#include "propertydescriptionenum.h"
#include "propertyvisitor.h"

// The description is dereferenced here, so it must not be null.
PropertyEnum::PropertyEnum(GProject *owner, PropertyDescriptionEnum *description)
    : PropertyT(owner, description->defaultValue()), m_description(description)
{
}

PropertyEnum::~PropertyEnum() = default;

void PropertyEnum::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}

void PropertyEnum::setValue(const PropertyEnumElement &value, const QString &undoText)
{
    if (!m_description->elements().contains(value)) {
        throw ErrorTypeConflict(QStringLiteral("%1 (%2) is not an element of enum %3")
                                    .arg(value.name(), value.text(), m_description->name()));
    }
    PropertyT::setValue(value, undoText);
}
