/*
 * Groups descriptions under a type name, rejecting duplicate names and finding members by name. A
 * list keeps the order of adding while a hash serves lookups; both hold the same pointers, so they
 * must change together.
 */
#include "propertydescriptionpreset.h"

#include "error.h"
#include "propertydescriptionvisitor.h"

#include <QCoreApplication>

PropertyDescriptionPreset::PropertyDescriptionPreset(const QString &typeName,
                                                     const QString &toolTip)
    : PropertyDescription(QString(), QString(), toolTip), m_typeName(typeName)
{
}

PropertyDescriptionPreset::~PropertyDescriptionPreset()
{
    // Each member is in the hash exactly once; deleting through the list as well would free it
    // twice.
    qDeleteAll(m_index);
}

void PropertyDescriptionPreset::accept(PropertyDescriptionVisitor *visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionPreset::add(PropertyDescription *description)
{
    const QString name = description->name();
    // Checked before either container changes, so a throw leaves the preset as it was.
    if (m_index.contains(name)) {
        throw ErrorAlreadyExists(
            QCoreApplication::translate("PropertyDescription",
                                        "property '%1' already exists in preset '%2'")
                .arg(name, m_typeName));
    }
    m_descriptions.append(description);
    m_index.insert(name, description);
}

PropertyDescription *PropertyDescriptionPreset::description(const QString &name) const
{
    // An absent name yields a null pointer here.
    PropertyDescription *found = m_index.value(name);
    if (!found) {
        throw ErrorDoesNotExist(
            QCoreApplication::translate("PropertyDescription",
                                        "property '%1' does not exist in preset '%2'")
                .arg(name, m_typeName));
    }
    return found;
}
