/*
 * Ties the generic description to GFileName, so a filename default keeps its own type and is
 * visited apart from plain string descriptions.
 */
#pragma once

#include "gfilename.h"
#include "propertydescriptiont.h"

// Describes a PropertyFilename property (GFileName).
class PropertyDescriptionFilename : public PropertyDescriptionT<GFileName>
{
public:
    PropertyDescriptionFilename(const QString &name, const QString &label, const QString &toolTip,
                                const GFileName &defaultValue);
    ~PropertyDescriptionFilename() override;

    void accept(PropertyDescriptionVisitor *visitor) override;
};
