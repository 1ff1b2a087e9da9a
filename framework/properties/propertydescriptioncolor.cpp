/*
 * Passes a colour default to the generic description and routes visitors to the colour overload.
 */
#include "propertydescriptioncolor.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionColor::PropertyDescriptionColor(const QString &name, const QString &label,
                                                   const QString &toolTip,
                                                   const QColor &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionColor::~PropertyDescriptionColor() = default;

void PropertyDescriptionColor::accept(PropertyDescriptionVisitor *visitor)
{
    // The type of this picks the overload, so an accept() inherited from the template could not do
    // it.
    visitor->visit(this);
}
