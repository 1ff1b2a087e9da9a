/*
 * Hands the starting point to the value template and visitors to their overload for points.
 */
#include "propertypointf.h"

#include "propertyvisitor.h"

PropertyPointF::PropertyPointF(GProject *owner, const QPointF &initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertyPointF::~PropertyPointF() = default;

void PropertyPointF::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
