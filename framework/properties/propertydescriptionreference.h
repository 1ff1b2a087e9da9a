#pragma once

#include "propertydescription.h"

class PropertyDescriptionPreset;

// Describes a PropertyReference property: it may point only at presets laid
// out by the target preset description, which is not owned.
class PropertyDescriptionReference : public PropertyDescription
{
public:
    PropertyDescriptionReference(PropertyDescriptionPreset *target, const QString &name,
                                 const QString &label, const QString &toolTip);
    ~PropertyDescriptionReference() override;

    void accept(PropertyDescriptionVisitor *visitor) override;

    PropertyDescriptionPreset *target() const { return m_target; }

private:
    PropertyDescriptionPreset *m_target;
};
