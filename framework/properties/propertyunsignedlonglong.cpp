/*
 * Picks the visitor's unsigned long long overload through the static type of this, leaving the
 * value to PropertyT.
 */
#include "propertyunsignedlonglong.h"

#include "propertyvisitor.h"

PropertyUnsignedLongLong::PropertyUnsignedLongLong(GProject *owner, unsigned long long initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertyUnsignedLongLong::~PropertyUnsignedLongLong() = default;

void PropertyUnsignedLongLong::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
