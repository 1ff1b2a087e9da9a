/*
 * Creates descriptions for unsigned int values and passes visitors on to the matching overload.
 */
#include "propertydescriptionunsignedint.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionUnsignedInt::PropertyDescriptionUnsignedInt(const QString &name,
                                                               const QString &label,
                                                               const QString &toolTip,
                                                               const unsigned int &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionUnsignedInt::~PropertyDescriptionUnsignedInt() = default;

void PropertyDescriptionUnsignedInt::accept(PropertyDescriptionVisitor *visitor)
{
    // A separate overload from int and unsigned long long, so handling one of those does not cover
    // this kind.
    visitor->visit(this);
}
