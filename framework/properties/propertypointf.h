#pragma once

#include "propertyt.h"

#include <QPointF>

// A point, compared per coordinate with QPointF's tolerance.
class PropertyPointF : public PropertyT<QPointF>
{
public:
    PropertyPointF(GProject *owner, const QPointF &initialValue);
    ~PropertyPointF() override;

    void accept(PropertyVisitor *visitor) override;
};
