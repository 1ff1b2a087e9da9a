#pragma once

#include "propertyt.h"

#include <QSharedPointer>

class PropertyDescriptionReference;
class PropertyPreset;

// Points at a preset of the type its description names, sharing the
// preset's ownership. It starts with a fresh preset of its own. Its value
// has no meaningful comparison: lists and structures holding it are never
// value-equal.
class PropertyReference : public PropertyT<QSharedPointer<PropertyPreset>>
{
public:
    // The description must outlive the property.
    PropertyReference(GProject *owner, PropertyDescriptionReference *description);
    ~PropertyReference() override;

    void accept(PropertyVisitor *visitor) override;
    bool isValueComparable() override;

    PropertyDescriptionReference *description() const { return m_description; }

    // Error for a null preset, ErrorTypeConflict for a preset of another type.
    void setValue(const QSharedPointer<PropertyPreset> &value, const QString &undoText) override;

private:
    PropertyDescriptionReference *m_description;
};
