/*
 * Builds descriptions of references to presets and presents them to visitors as their own kind.
 */
#include "propertydescriptionreference.h"

#include "propertydescriptionvisitor.h"

// Only the target's pointer is kept, so the preset may gain members after this is built.
PropertyDescriptionReference::PropertyDescriptionReference(PropertyDescriptionPreset *target,
                                                           const QString &name,
                                                           const QString &label,
                                                           const QString &toolTip)
    : PropertyDescription(name, label, toolTip), m_target(target)
{
}

PropertyDescriptionReference::~PropertyDescriptionReference() = default;

void PropertyDescriptionReference::accept(PropertyDescriptionVisitor *visitor)
{
    visitor->visit(this);
}
