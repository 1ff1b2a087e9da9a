/*
 * Collects the elements of an enumeration and finds them by name. An element must be in the list
 * before it can be named as the default.
 */
#include "propertydescriptionenum.h"

#include "error.h"
#include "propertydescriptionvisitor.h"

PropertyDescriptionEnum::PropertyDescriptionEnum(const QString &name, const QString &label,
                                                 const QString &toolTip,
                                                 const PropertyEnumElement &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
    // A default with an empty name still becomes the default value but is not offered as an
    // element.
    if (!defaultValue.name().isEmpty())
        m_elements.append(defaultValue);
}

PropertyDescriptionEnum::~PropertyDescriptionEnum() = default;

void PropertyDescriptionEnum::accept(PropertyDescriptionVisitor *visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionEnum::addElement(const PropertyEnumElement &element)
{
    m_elements.append(element);
}

void PropertyDescriptionEnum::addElement(const QString &text, const QString &name)
{
    m_elements.append(PropertyEnumElement(text, name));
}

PropertyEnumElement PropertyDescriptionEnum::element(const QString &name) const
{
    for (const PropertyEnumElement &candidate : m_elements) {
        if (candidate.name() == name)
            return candidate;
    }
    // The parameter hides the method name(), hence this->.
    throw ErrorDoesNotExist(
        QStringLiteral("Enumeration type '%1' does not have '%2' element").arg(this->name(), name));
}

void PropertyDescriptionEnum::setDefaultValueByName(const QString &name)
{
    // element() throws for an unknown name before the setter runs, so the old default stays.
    setDefaultValue(element(name));
}
