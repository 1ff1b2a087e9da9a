/*
 * Sets the generic description's value type to int; signed values get a kind separate from the two
 * unsigned ones.
 */
#pragma once

#include "propertydescriptiont.h"

// Describes a PropertyInt property (int).
class PropertyDescriptionInt : public PropertyDescriptionT<int>
{
public:
    PropertyDescriptionInt(const QString &name, const QString &label, const QString &toolTip,
                           const int &defaultValue);
    ~PropertyDescriptionInt() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
