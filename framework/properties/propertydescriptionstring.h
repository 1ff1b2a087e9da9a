/*
 * Gives the generic description a QString default, so here the value has the same type as the
 * name, label and tool tip.
 */
#pragma once

#include "propertydescriptiont.h"

#include <QString>

// Describes a PropertyString property (QString).
class PropertyDescriptionString : public PropertyDescriptionT<QString>
{
public:
    PropertyDescriptionString(const QString &name, const QString &label, const QString &toolTip,
                              const QString &defaultValue);
    ~PropertyDescriptionString() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
