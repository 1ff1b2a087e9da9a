/*
 * Lets a colour property be described with a QColor default, changeable later through the base
 * class, and visited as its own kind.
 */
#pragma once

#include "propertydescriptiont.h"

#include <QColor>

// Describes a PropertyColor property (QColor).
class PropertyDescriptionColor : public PropertyDescriptionT<QColor>
{
public:
    PropertyDescriptionColor(const QString &name, const QString &label, const QString &toolTip,
                             const QColor &defaultValue);
    ~PropertyDescriptionColor() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
