/*
 * Builds a preset as a structure with two children and finds them again by key. The constructor
 * and the accessors share the key constants, so the two sides cannot drift apart.
 */
#include "propertypreset.h"

#include "propertydescriptionpreset.h"
#include "propertystring.h"
#include "propertyvisitor.h"

namespace {

const char *const nameKey = "name";
const char *const dataKey = "data";

} // namespace

PropertyPreset::PropertyPreset(GProject *owner, PropertyDescriptionPreset *description)
    : PropertyStructDynamic(owner, {}), m_description(description)
{
    adoptProperty(QLatin1String(nameKey), new PropertyString(owner, QString()));
    // With a null description the child is still created, just without members, so data() has
    // something to find.
    adoptProperty(QLatin1String(dataKey),
                  new PropertyStructDynamic(owner,
                                            description ? description->descriptions()
                                                        : QList<PropertyDescription *>()));
}

PropertyPreset::~PropertyPreset() = default;

void PropertyPreset::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}

PropertyString *PropertyPreset::name() const
{
    return propertyAs<PropertyString>(QLatin1String(nameKey));
}

PropertyStruct *PropertyPreset::data() const
{
    return propertyAs<PropertyStruct>(QLatin1String(dataKey));
}

bool PropertyPreset::hasName() const
{
    // Dereferences the name child, so it must still be in place.
    return !name()->value().isEmpty();
}
