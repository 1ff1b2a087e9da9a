/*
 * Hands a GFileName default to the generic description and presents the kind to visitors as a
 * filename.
 */
#include "propertydescriptionfilename.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionFilename::PropertyDescriptionFilename(const QString &name, const QString &label,
                                                         const QString &toolTip,
                                                         const GFileName &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionFilename::~PropertyDescriptionFilename() = default;

void PropertyDescriptionFilename::accept(PropertyDescriptionVisitor *visitor)
{
    // Does nothing unless the visitor overrides the filename overload.
    visitor->visit(this);
}
