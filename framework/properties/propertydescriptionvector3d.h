/*
 * Makes QVector3D the value type of the generic description; its components are floats, so a
 * default worked out in doubles may lose precision.
 */
#pragma once

#include "propertydescriptiont.h"

#include <QVector3D>

// Describes a PropertyVector3D property (QVector3D).
class PropertyDescriptionVector3D : public PropertyDescriptionT<QVector3D>
{
public:
    PropertyDescriptionVector3D(const QString &name, const QString &label, const QString &toolTip,
                                const QVector3D &defaultValue);
    ~PropertyDescriptionVector3D() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
