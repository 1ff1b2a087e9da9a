/*
 * Creates int descriptions and lets visitors recognise them without a cast.
 */
#include "propertydescriptionint.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionInt::PropertyDescriptionInt(const QString &name, const QString &label,
                                               const QString &toolTip, const int &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionInt::~PropertyDescriptionInt() = default;

void PropertyDescriptionInt::accept(PropertyDescriptionVisitor *visitor)
{
    // The overload follows from the type of this, here PropertyDescriptionInt.
    visitor->visit(this);
}
