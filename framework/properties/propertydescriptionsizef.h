/*
 * Narrows the generic description to QSizeF, giving sizes a visitor kind separate from points and
 * without the limits and decimals those carry.
 */
#pragma once

#include "propertydescriptiont.h"

#include <QSizeF>

// Describes a PropertySizeF property (QSizeF).
class PropertyDescriptionSizeF : public PropertyDescriptionT<QSizeF>
{
public:
    PropertyDescriptionSizeF(const QString &name, const QString &label, const QString &toolTip,
                             const QSizeF &defaultValue);
    ~PropertyDescriptionSizeF() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
