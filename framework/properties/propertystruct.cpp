/*
 * Compares structures child by child and supports visitors, while derived classes decide how
 * children are stored.
 */
#include "propertystruct.h"

#include "propertyvisitor.h"

#include <typeinfo>

PropertyStruct::PropertyStruct(GProject *owner) : Property(owner) { }

PropertyStruct::~PropertyStruct() = default;

void PropertyStruct::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}

bool PropertyStruct::valueEquals(Property &other)
{
    auto *structure = dynamic_cast<PropertyStruct *>(&other);
    if (!structure || typeid(*structure) != typeid(*this)
        || structure->propertyNames().count() != propertyNames().count())
        return false;
    bool equal = true;
    forEachProperty([&](const QString &name, Property *child) {
        // The walk offers no early exit, so the visits after the first mismatch return at once.
        if (!equal)
            return;
        Property *counterpart = structure->property(name);
        // A child that is not comparable makes the structures unequal, even when a structure is
        // compared with itself.
        equal = counterpart && child->isValueComparable() && child->valueEquals(*counterpart);
    });
    return equal;
}

QString PropertyStruct::undefinedPropertyMessage(const QString &name)
{
    return QCoreApplication::translate("QObject", "requested undefined property '%1'").arg(name);
}
