/*
 * Sets up descriptions with a QVector3D default and dispatches visitors to the vector overload.
 */
#include "propertydescriptionvector3d.h"

#include "propertydescriptionvisitor.h"

PropertyDescriptionVector3D::PropertyDescriptionVector3D(const QString &name, const QString &label,
                                                         const QString &toolTip,
                                                         const QVector3D &defaultValue)
    : PropertyDescriptionT(name, label, toolTip, defaultValue)
{
}

PropertyDescriptionVector3D::~PropertyDescriptionVector3D() = default;

void PropertyDescriptionVector3D::accept(PropertyDescriptionVisitor *visitor)
{
    // The call needs the full visitor class, which is why this source includes its header.
    visitor->visit(this);
}
