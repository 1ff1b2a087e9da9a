#pragma once

#include "propertydescription.h"

#include <QHash>
#include <QList>

// A named group of descriptions: the layout of one preset type. It owns its
// members. Its own name and label are empty; the type name identifies it in
// messages, list tags and reference checks. Member names are case-sensitive.
class PropertyDescriptionPreset : public PropertyDescription
{
public:
    PropertyDescriptionPreset(const QString &typeName, const QString &toolTip);
    ~PropertyDescriptionPreset() override;

    void accept(PropertyDescriptionVisitor *visitor) override;

    QString typeName() const { return m_typeName; }
    QList<PropertyDescription *> descriptions() const { return m_descriptions; }
    // Takes ownership; ErrorAlreadyExists on a name already present, and the
    // caller then keeps the description.
    void add(PropertyDescription *description);
    // ErrorDoesNotExist when no member has the name.
    PropertyDescription *description(const QString &name) const;

private:
    QString m_typeName;
    QList<PropertyDescription *> m_descriptions;
    QHash<QString, PropertyDescription *> m_index;
};
