/*
 * Supplies the constructor and visitor entry for descriptions with a double default.
 */
#include "propertydescriptiondouble.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionDouble::PropertyDescriptionDouble(const QString &name, const QString &label,
                                                     const QString &toolTip,
                                                     const double &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionDouble::~PropertyDescriptionDouble() = default;

void PropertyDescriptionDouble::accept(PropertyDescriptionVisitor *visitor)
{
    // The overload is fixed at compile time; the visitor's override of it is chosen at run time.
    visitor->visit(this);
}
