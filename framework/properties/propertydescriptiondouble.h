/*
 * Gives the generic description a double default, stored as passed with no range check, and an
 * accept() of its own.
 */
#pragma once

#include "propertydescriptiont.h"

// Describes a PropertyDouble property (double).
class PropertyDescriptionDouble : public PropertyDescriptionT<double>
{
public:
    PropertyDescriptionDouble(const QString &name, const QString &label, const QString &toolTip,
                              const double &defaultValue);
    ~PropertyDescriptionDouble() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
