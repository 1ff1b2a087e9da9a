#pragma once

#include "propertyt.h"

// A real number, compared exactly: a NaN never equals itself, so setting
// NaN over NaN always records a change.
class PropertyDouble : public PropertyT<double>
{
public:
    PropertyDouble(GProject *owner, double initialValue);
    ~PropertyDouble() override;

    void accept(PropertyVisitor *visitor) override;
};
