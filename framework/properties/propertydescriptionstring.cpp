/*
 * Constructs text descriptions and forwards visitors to the string overload.
 */
#include "propertydescriptionstring.h"

#include "propertydescriptionvisitor.h"

// All four parameters are QStrings, so the compiler cannot notice a swapped pair; the default
// comes last.
PropertyDescriptionString::PropertyDescriptionString(const QString &name, const QString &label,
                                                     const QString &toolTip,
                                                     const QString &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionString::~PropertyDescriptionString() = default;

void PropertyDescriptionString::accept(PropertyDescriptionVisitor *visitor)
{
    visitor->visit(this);
}
