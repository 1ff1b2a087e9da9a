/*
 * Passes a starting colour to the generic property and dispatches visitors to the colour overload.
 */
#include "propertycolor.h"

#include "propertyvisitor.h"

PropertyColor::PropertyColor(GProject *owner, const QColor &initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertyColor::~PropertyColor() = default;

void PropertyColor::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
