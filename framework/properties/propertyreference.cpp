/*
 * Holds a shared pointer to a preset and guards which preset may be put there. Construction builds
 * a fresh preset of the description's target type; the set of types in progress turns endless
 * recursion into an Error. Assignment checks for null and for the type first, then goes through
 * the undoable setter of the base class.
 */
#include "propertyreference.h"

#include "error.h"
#include "propertydescriptionpreset.h"
#include "propertydescriptionreference.h"
#include "propertypreset.h"
#include "propertyvisitor.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// The preset types whose first preset is being built right now. A type whose
// members refer to the type itself, directly or through other types, would
// otherwise build presets without end.
QSet<const PropertyDescriptionPreset *> &typesUnderConstruction()
{
    static QSet<const PropertyDescriptionPreset *> types;
    return types;
}

QSharedPointer<PropertyPreset> newPresetOfType(GProject *owner, PropertyDescriptionPreset *type)
{
    QSet<const PropertyDescriptionPreset *> &building = typesUnderConstruction();
    // Thrown before the insertion and outside the try block, so the mark set by the outer call
    // stays until that call removes it as the error passes through. With A referring to B and B to
    // A, the set holds A and B when A is asked for again.
    if (building.contains(type)) {
        throw Error(
            QCoreApplication::translate("PropertyReference", "preset type '%1' refers to itself")
                .arg(type ? type->typeName() : QString()),
            QString(), -1);
    }
    building.insert(type);
    try {
        QSharedPointer<PropertyPreset> preset(new PropertyPreset(owner, type));
        building.remove(type);
        return preset;
    } catch (...) {
        // A mark left behind by a failed build would make later references to this type look
        // self-referring.
        building.remove(type);
        throw;
    }
}

} // namespace

PropertyReference::PropertyReference(GProject *owner, PropertyDescriptionReference *description)
    : PropertyT(owner, newPresetOfType(owner, description->target())), m_description(description)
{
}

PropertyReference::~PropertyReference() = default;

void PropertyReference::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}

bool PropertyReference::isValueComparable()
{
    return false;
}

void PropertyReference::setValue(const QSharedPointer<PropertyPreset> &value,
                                 const QString &undoText)
{
    if (!value) {
        throw Error(QCoreApplication::translate("PropertyReference",
                                                "reference property may not be set to NULL"),
                    QString(), -1);
    }
    PropertyDescriptionPreset *target = m_description->target();
    PropertyDescriptionPreset *offered = value->description();
    // Types are compared by the address of their description, so two descriptions sharing a type
    // name still conflict.
    if (offered != target) {
        const auto typeName = [](PropertyDescriptionPreset *preset) {
            return preset ? preset->typeName() : QString();
        };
        throw ErrorTypeConflict(
            QCoreApplication::translate(
                "PropertyReference", "cannot assign type '%1' to reference property of type '%2'")
                .arg(typeName(offered), typeName(target)));
    }
    PropertyT::setValue(value, undoText);
}
