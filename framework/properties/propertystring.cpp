/*
 * Keeps a text in the shared value template and presents itself to visitors as a string.
 */
#include "propertystring.h"

#include "propertyvisitor.h"

PropertyString::PropertyString(GProject *owner, const QString &initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertyString::~PropertyString() = default;

void PropertyString::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
