/*
 * Binds the generic value property to bool and makes it visitable.
 */
#pragma once

#include "propertyt.h"

// A yes-or-no value.
class PropertyBool : public PropertyT<bool>
{
public:
    PropertyBool(GProject *owner, bool initialValue);
    ~PropertyBool() override;

    void accept(PropertyVisitor *visitor) override;
};
