/*
 * Stores a QSizeF through the shared value template and hands visitors the concrete property type.
 */
#include "propertysizef.h"

#include "propertyvisitor.h"

PropertySizeF::PropertySizeF(GProject *owner, const QSizeF &initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertySizeF::~PropertySizeF() = default;

void PropertySizeF::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
