/*
 * Builds a bool property and hands it to the visitor overload for PropertyBool.
 */
#include "propertybool.h"

#include "propertyvisitor.h"

PropertyBool::PropertyBool(GProject *owner, bool initialValue) : PropertyT(owner, initialValue) { }

PropertyBool::~PropertyBool() = default;

void PropertyBool::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
