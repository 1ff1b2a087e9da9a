/*
 * Sets up a project as a dynamic property struct with an undo stack of its own. The preset
 * collections are one more property, added under a fixed key and looked up by that key on each
 * access.
 */
#include "gproject.h"

#include "gundostack.h"
#include "propertydescriptionpreset.h"
#include "propertypresetcollection.h"
#include "propertyvisitor.h"

namespace {

const char *const collectionsKey = "preset_collections";

} // namespace

GProject::GProject(const QList<PropertyDescription *> &descriptions)
    : PropertyStructDynamic(this, descriptions), m_undoStack(new GUndoStack)
{
    // Must use the same key and list type as presetCollections(), which finds the list again
    // through them.
    adoptProperty(QLatin1String(collectionsKey),
                  new PropertyListT<PropertyPresetCollection>(this, false, QStringLiteral("item")));
}

GProject::~GProject() = default;

void GProject::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}

PropertyListT<PropertyPresetCollection> *GProject::presetCollections() const
{
    return propertyAs<PropertyListT<PropertyPresetCollection>>(QLatin1String(collectionsKey));
}

// Searches in list order, so the first collection of that type wins. A missing type raises
// ErrorDoesNotExist; the search has no null result.
PropertyPresetCollection *GProject::presetCollection(const QString &typeName) const
{
    PropertyListT<PropertyPresetCollection> *collections = presetCollections();
    for (int i = 0; i < collections->count(); ++i) {
        PropertyPresetCollection *collection = collections->element(i);
        if (collection->typeName() == typeName)
            return collection;
    }
    throw ErrorDoesNotExist(
        QCoreApplication::translate("GProject", "preset collection of type '%1' does not exist")
            .arg(typeName));
}
