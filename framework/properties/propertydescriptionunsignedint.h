/*
 * Uses unsigned int as the generic description's value type; a negative default would be converted
 * to a large positive one before being stored.
 */
#pragma once

#include "propertydescriptiont.h"

// Describes a PropertyUnsignedInt property (unsigned int).
class PropertyDescriptionUnsignedInt : public PropertyDescriptionT<unsigned int>
{
public:
    PropertyDescriptionUnsignedInt(const QString &name, const QString &label,
                                   const QString &toolTip, const unsigned int &defaultValue);
    ~PropertyDescriptionUnsignedInt() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
