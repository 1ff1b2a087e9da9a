#pragma once

#include "propertyt.h"

// An unsigned integer; never equal to an int property of the same number.
class PropertyUnsignedInt : public PropertyT<unsigned int>
{
public:
    PropertyUnsignedInt(GProject *owner, unsigned int initialValue);
    ~PropertyUnsignedInt() override;

    void accept(PropertyVisitor *visitor) override;
};
