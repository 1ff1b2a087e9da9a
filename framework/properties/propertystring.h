#pragma once

#include "propertyt.h"

#include <QString>

// A text, compared code unit by code unit.
class PropertyString : public PropertyT<QString>
{
public:
    PropertyString(GProject *owner, const QString &initialValue);
    ~PropertyString() override;

    void accept(PropertyVisitor *visitor) override;
};
