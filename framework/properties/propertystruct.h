#pragma once

#include "error.h"
#include "property.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

// A property made of named child properties. Two structures are value-equal
// when they are of the same class and have equal children under the same
// names, in whatever order the children were added.
class PropertyStruct : public Property
{
public:
    using PropertyVisit = std::function<void(const QString &name, Property *property)>;

    ~PropertyStruct() override;

    void accept(PropertyVisitor *visitor) override;
    bool valueEquals(Property &other) override;

    virtual QList<QString> propertyNames() const = 0;
    // Null when no child has exactly that name.
    virtual Property *property(const QString &name) const = 0;
    // Walks a copy of the names, so children added meanwhile are not met;
    // ErrorDoesNotExist for a listed name without child.
    virtual void forEachProperty(const PropertyVisit &visit) const = 0;

    // The child as a T; ErrorDoesNotExist when there is none, ErrorTypeConflict
    // when it is of another class. The structure keeps owning it.
    template<typename T> T *propertyAs(const QString &name) const
    {
        Property *child = property(name);
        if (!child)
            throw ErrorDoesNotExist(undefinedPropertyMessage(name));
        T *typed = dynamic_cast<T *>(child);
        if (!typed) {
            throw ErrorTypeConflict(
                QCoreApplication::translate("QObject", "requested property '%1' has wrong type")
                    .arg(name));
        }
        return typed;
    }

protected:
    explicit PropertyStruct(GProject *owner);

    static QString undefinedPropertyMessage(const QString &name);
};
