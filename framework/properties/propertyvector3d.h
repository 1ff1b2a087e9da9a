#pragma once

#include "propertyt.h"

#include <QVector3D>

// A 3D vector, compared exactly per component, unlike the point property.
class PropertyVector3D : public PropertyT<QVector3D>
{
public:
    PropertyVector3D(GProject *owner, const QVector3D &initialValue);
    ~PropertyVector3D() override;

    void accept(PropertyVisitor *visitor) override;
};
