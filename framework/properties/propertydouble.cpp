/*
 * Passes the initial number to the generic property and routes visitors to the double overload.
 */
#include "propertydouble.h"

#include "propertyvisitor.h"

PropertyDouble::PropertyDouble(GProject *owner, double initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertyDouble::~PropertyDouble() = default;

void PropertyDouble::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
