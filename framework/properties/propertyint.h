/*
 * Gives integers a property class of their own for visitors to dispatch on.
 */
#pragma once

#include "propertyt.h"

// A signed integer.
class PropertyInt : public PropertyT<int>
{
public:
    PropertyInt(GProject *owner, int initialValue);
    ~PropertyInt() override;

    void accept(PropertyVisitor *visitor) override;
};
