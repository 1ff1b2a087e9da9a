/*
 * Builds descriptions holding an unsigned long long default and makes them visitable.
 */
#include "propertydescriptionunsignedlonglong.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionUnsignedLongLong::PropertyDescriptionUnsignedLongLong(
    const QString &name, const QString &label, const QString &toolTip,
    const unsigned long long &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionUnsignedLongLong::~PropertyDescriptionUnsignedLongLong() = default;

void PropertyDescriptionUnsignedLongLong::accept(PropertyDescriptionVisitor *visitor)
{
    // A visitor overriding only the unsigned int overload ends up in the empty base version here.
    visitor->visit(this);
}
