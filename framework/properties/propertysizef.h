#pragma once

#include "propertyt.h"

#include <QSizeF>

// A size, compared per component with QPointF's tolerance, also next to 0.
class PropertySizeF : public PropertyT<QSizeF>
{
public:
    PropertySizeF(GProject *owner, const QSizeF &initialValue);
    ~PropertySizeF() override;

    void accept(PropertyVisitor *visitor) override;
};
