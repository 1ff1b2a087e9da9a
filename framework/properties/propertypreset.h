#pragma once

#include "propertystructdynamic.h"

class PropertyDescriptionPreset;
class PropertyString;

// A named set of values laid out by a preset description: the child "name"
// holds the name, the child "data" a structure built from the description's
// members (none for a null description). Reference properties point at
// presets; the description is not owned.
class PropertyPreset : public PropertyStructDynamic
{
public:
    PropertyPreset(GProject *owner, PropertyDescriptionPreset *description);
    ~PropertyPreset() override;

    void accept(PropertyVisitor *visitor) override;

    PropertyString *name() const;
    PropertyStruct *data() const;
    bool hasName() const;
    PropertyDescriptionPreset *description() const { return m_description; }

private:
    PropertyDescriptionPreset *m_description;
};
