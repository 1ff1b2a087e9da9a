/*
 * Fixes the generic description's value type to bool and adds the accept() that tells it from
 * other kinds.
 */
#pragma once

#include "propertydescriptiont.h"

// Describes a PropertyBool property (bool).
class PropertyDescriptionBool : public PropertyDescriptionT<bool>
{
public:
    PropertyDescriptionBool(const QString &name, const QString &label, const QString &toolTip,
                            const bool &defaultValue);
    ~PropertyDescriptionBool() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
