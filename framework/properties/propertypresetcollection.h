#pragma once

#include "propertylistt.h"
#include "propertypreset.h"

class PropertyDescriptionPreset;

// All presets of one preset type, the type being the description's type
// name. The undoable append of a raw preset keeps every name non-empty and
// unique; the other appends only check the class.
class PropertyPresetCollection : public PropertyListT<PropertyPreset>
{
public:
    // The description is never null and must outlive the collection.
    PropertyPresetCollection(GProject *owner, PropertyDescriptionPreset *description);
    ~PropertyPresetCollection() override;

    void accept(PropertyVisitor *visitor) override;
    using PropertyListT<PropertyPreset>::append;
    // Error for an unnamed preset, ErrorAlreadyExists for a name present;
    // an empty undo text becomes "Add <type> <name>".
    void append(Property *item, const QString &undoText) override;

    PropertyDescriptionPreset *description() const { return m_description; }
    QString typeName() const;
    bool contains(const QString &name) const;
    // ErrorDoesNotExist when no preset has the name.
    QSharedPointer<PropertyPreset> preset(const QString &name) const;
    // One command per preset of that name; ErrorDoesNotExist when there is
    // none. An empty undo text becomes "Remove <type> <name>".
    void removePreset(const QString &name, const QString &undoText);
    QList<QString> presetNames() const;

private:
    QString notFoundMessage(const QString &name) const;

    PropertyDescriptionPreset *m_description;
};

// The project's list of collections keeps one collection per preset type:
// the raw immediate append and the raw appendElement refuse a second
// collection of a type when the present one holds presets (or is the same
// object), and take an empty one out first, without a command. Its elements
// are tagged "<type>_list".
template<> void PropertyListT<PropertyPresetCollection>::appendWithoutUndo(Property *item);
template<>
void PropertyListT<PropertyPresetCollection>::appendElement(PropertyPresetCollection *element,
                                                            const QString &undoText);
template<> QString PropertyListT<PropertyPresetCollection>::itemTagFor(const Property *item) const;
