/*
 * Builds the description of a bool property and sends visitors to its own overload.
 */
#include "propertydescriptionbool.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionBool::PropertyDescriptionBool(const QString &name, const QString &label,
                                                 const QString &toolTip, const bool &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionBool::~PropertyDescriptionBool() = default;

void PropertyDescriptionBool::accept(PropertyDescriptionVisitor *visitor)
{
    // Here this is a PropertyDescriptionBool pointer, which selects the overload.
    visitor->visit(this);
}
