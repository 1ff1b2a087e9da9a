/*
 * Passes the starting number to the value template and dispatches visitors by class.
 */
#include "propertyint.h"

#include "propertyvisitor.h"

PropertyInt::PropertyInt(GProject *owner, int initialValue) : PropertyT(owner, initialValue) { }

PropertyInt::~PropertyInt() = default;

void PropertyInt::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
