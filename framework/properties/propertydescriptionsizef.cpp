/*
 * Builds size descriptions around a QSizeF default and makes them visitable.
 */
#include "propertydescriptionsizef.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionSizeF::PropertyDescriptionSizeF(const QString &name, const QString &label,
                                                   const QString &toolTip,
                                                   const QSizeF &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionSizeF::~PropertyDescriptionSizeF() = default;

void PropertyDescriptionSizeF::accept(PropertyDescriptionVisitor *visitor)
{
    // A visitor without an override for sizes ends up in the empty base version.
    visitor->visit(this);
}
