/*
 * Turns descriptions into live properties by double dispatch: a description accepts the factory,
 * the overload for its class runs, and the new property lands in the target structure under the
 * description's name. Most overloads pass on just the default value, while enum and reference
 * properties receive the description itself. The additions share one helper, so ownership and
 * duplicate names are handled in one place.
 */
#include "propertystructfactory.h"

#include "error.h"
#include "propertybool.h"
#include "propertycolor.h"
#include "propertydescriptionbool.h"
#include "propertydescriptioncolor.h"
#include "propertydescriptiondouble.h"
#include "propertydescriptionenum.h"
#include "propertydescriptionfilename.h"
#include "propertydescriptionint.h"
#include "propertydescriptionpointf.h"
#include "propertydescriptionpreset.h"
#include "propertydescriptionreference.h"
#include "propertydescriptionsizef.h"
#include "propertydescriptionstring.h"
#include "propertydescriptionunsignedint.h"
#include "propertydescriptionunsignedlonglong.h"
#include "propertydescriptionvector3d.h"
#include "propertydouble.h"
#include "propertyenum.h"
#include "propertyfilename.h"
#include "propertyint.h"
#include "propertypointf.h"
#include "propertyreference.h"
#include "propertysizef.h"
#include "propertystring.h"
#include "propertystructdynamic.h"
#include "propertyunsignedint.h"
#include "propertyunsignedlonglong.h"
#include "propertyvector3d.h"

// Both pointers are borrowed. The target may still be under construction, but its child containers
// must exist, because visits write to them directly.
PropertyStructFactory::PropertyStructFactory(GProject *owner, PropertyStructDynamic *target)
    : m_owner(owner), m_target(target)
{
}

PropertyStructFactory::~PropertyStructFactory() = default;

// With two descriptions named "size", the second call throws ErrorAlreadyExists: the first
// property stays in the structure and the second is deleted.
Property *PropertyStructFactory::add(const QString &name, Property *property)
{
    return m_target->adoptProperty(name, property);
}

void PropertyStructFactory::visit(PropertyDescriptionInt *description)
{
    add(description->name(), new PropertyInt(m_owner, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionUnsignedInt *description)
{
    add(description->name(), new PropertyUnsignedInt(m_owner, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionUnsignedLongLong *description)
{
    add(description->name(), new PropertyUnsignedLongLong(m_owner, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionDouble *description)
{
    add(description->name(), new PropertyDouble(m_owner, description->defaultValue()));
}

// The default is copied as the starting value, so the string property keeps no link to its
// description.
void PropertyStructFactory::visit(PropertyDescriptionString *description)
{
    add(description->name(), new PropertyString(m_owner, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionBool *description)
{
    add(description->name(), new PropertyBool(m_owner, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionEnum *description)
{
    add(description->name(), new PropertyEnum(m_owner, description));
}

// Constructing the reference also builds a preset of the target type, so this visit can throw the
// error for a type that refers to itself. The structure has not been touched for this name by
// then.
void PropertyStructFactory::visit(PropertyDescriptionReference *description)
{
    add(description->name(), new PropertyReference(m_owner, description));
}

void PropertyStructFactory::visit(PropertyDescriptionFilename *description)
{
    add(description->name(), new PropertyFilename(m_owner, description->defaultValue()));
}

// When the structure's constructor is driving the visits, this error aborts it, and the children
// added for earlier descriptions are deleted with the structure's members.
void PropertyStructFactory::visit(PropertyDescriptionPreset *)
{
    throw Error(QStringLiteral("PropertyStruct may not contain a preset property"), QString(), -1);
}

void PropertyStructFactory::visit(PropertyDescriptionPointF *description)
{
    add(description->name(), new PropertyPointF(m_owner, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionSizeF *description)
{
    add(description->name(), new PropertySizeF(m_owner, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionVector3D *description)
{
    add(description->name(), new PropertyVector3D(m_owner, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionColor *description)
{
    add(description->name(), new PropertyColor(m_owner, description->defaultValue()));
}
