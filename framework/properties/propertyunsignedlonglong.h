/*
 * Declares a property holding an unsigned long long, which visitors receive separately from the
 * unsigned int one.
 */
#pragma once

#include "propertyt.h"

// A 64-bit unsigned integer.
class PropertyUnsignedLongLong : public PropertyT<unsigned long long>
{
public:
    PropertyUnsignedLongLong(GProject *owner, unsigned long long initialValue);
    ~PropertyUnsignedLongLong() override;

    void accept(PropertyVisitor *visitor) override;
};
