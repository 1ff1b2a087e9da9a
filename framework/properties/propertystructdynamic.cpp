/*
 * Stores child properties by name and fills itself from descriptions. The constructor lets each
 * description visit a factory, which passes the new property back through adoptProperty and
 * addProperty. Walks and lookups then read the same two containers.
 */
#include "propertystructdynamic.h"

#include "propertydescription.h"
#include "propertystructfactory.h"

#include <memory>
#include <typeinfo>

PropertyStructDynamic::Children::~Children()
{
    for (Property *child : qAsConst(properties)) {
        // Members are destroyed after the structure's own destructor body, so the child gives up
        // its parent before it is deleted.
        child->setParent(nullptr);
        delete child;
    }
}

PropertyStructDynamic::PropertyStructDynamic(GProject *owner,
                                             const QList<PropertyDescription *> &descriptions)
    : PropertyStruct(owner)
{
    // Members exist before this body runs, so the factory can already add children to the
    // unfinished object.
    PropertyStructFactory factory(owner, this);
    for (PropertyDescription *description : descriptions)
        description->accept(&factory);
}

PropertyStructDynamic::~PropertyStructDynamic() = default;

Property *PropertyStructDynamic::addProperty(const QString &name, Property *property)
{
    if (m_children.properties.contains(name)) {
        QString className = QString::fromLatin1(typeid(*this).name());
        if (className.startsWith(QLatin1Char('*')))
            className.remove(0, 1);
        throw ErrorAlreadyExists(
            QCoreApplication::translate("QObject", "property '%1' already exists in struct '%2'")
                .arg(name, className));
    }
    // The list keeps the order of addition and the map serves lookups; a name in the list alone
    // would make forEachProperty throw.
    m_children.names.append(name);
    m_children.properties.insert(name, property);
    property->setParent(this);
    return property;
}

Property *PropertyStructDynamic::adoptProperty(const QString &name, Property *property)
{
    // Deletes the property if addProperty throws; after success, release gives up ownership
    // without deleting.
    std::unique_ptr<Property> held(property);
    addProperty(name, property);
    return held.release();
}

Property *PropertyStructDynamic::property(const QString &name) const
{
    return m_children.properties.value(name);
}

void PropertyStructDynamic::forEachProperty(const PropertyVisit &visit) const
{
    const QList<QString> names = propertyNames();
    for (const QString &name : names) {
        Property *child = property(name);
        if (!child)
            throw ErrorDoesNotExist(undefinedPropertyMessage(name));
        visit(name, child);
    }
}
