#pragma once

#include "propertyt.h"

#include <QColor>

// A colour, compared by QColor's own equality (colour model and components).
class PropertyColor : public PropertyT<QColor>
{
public:
    PropertyColor(GProject *owner, const QColor &initialValue);
    ~PropertyColor() override;

    void accept(PropertyVisitor *visitor) override;
};
