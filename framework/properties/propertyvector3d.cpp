/*
 * Hands a QVector3D property to the visitor overload of its own class; PropertyT takes the value.
 */
#include "propertyvector3d.h"

#include "propertyvisitor.h"

PropertyVector3D::PropertyVector3D(GProject *owner, const QVector3D &initialValue)
    : PropertyT(owner, initialValue)
{
}

PropertyVector3D::~PropertyVector3D() = default;

void PropertyVector3D::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}
