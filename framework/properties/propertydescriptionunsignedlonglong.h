/*
 * Gives the generic description an unsigned long long default, at least 64 bits wide, for whole
 * numbers that an unsigned int may be too small to hold.
 */
#pragma once

#include "propertydescriptiont.h"

// Describes a PropertyUnsignedLongLong property (unsigned long long).
class PropertyDescriptionUnsignedLongLong : public PropertyDescriptionT<unsigned long long>
{
public:
    PropertyDescriptionUnsignedLongLong(const QString &name, const QString &label,
                                        const QString &toolTip,
                                        const unsigned long long &defaultValue);
    ~PropertyDescriptionUnsignedLongLong() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
