/*
 * Hands the starting path to the value template and sends visitors to their overload for this
 * class.
 */
#include "propertyfilename.h"

#include "propertyvisitor.h"

PropertyFilename::PropertyFilename(GProject *owner, const GFileName &initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertyFilename::~PropertyFilename() = default;

void PropertyFilename::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
