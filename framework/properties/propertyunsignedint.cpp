/*
 * Passes itself to the visitor as a PropertyUnsignedInt, leaving the value itself to the PropertyT
 * base.
 */
#include "propertyunsignedint.h"

#include "propertyvisitor.h"

PropertyUnsignedInt::PropertyUnsignedInt(GProject *owner, unsigned int initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertyUnsignedInt::~PropertyUnsignedInt() = default;

void PropertyUnsignedInt::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
