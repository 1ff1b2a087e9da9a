/*
 * Keeps presets unique by name within a collection, and collections unique by type within the list
 * that holds them. The raw append checks the class, then the name, and only then pushes a command;
 * lookups by name walk the elements in order. The specializations at the end do the same job for
 * the outer list, calling makeRoomForType before they add a collection.
 */
#include "propertypresetcollection.h"

#include "propertydescriptionpreset.h"
#include "propertystring.h"
#include "propertyvisitor.h"

namespace {

// Makes room for a collection of the item's type: ErrorAlreadyExists when a
// collection of that type holds presets or is the item itself; an empty one
// is taken out at once.
void makeRoomForType(PropertyListT<PropertyPresetCollection> *list, PropertyPresetCollection *item)
{
    int i = 0;
    while (i < list->count()) {
        PropertyPresetCollection *present = list->element(i);
        if (present->typeName() != item->typeName()) {
            ++i;
            continue;
        }
        // The item itself is refused even when empty, since taking it out could release the last
        // reference to the object about to be added.
        if (!present->isEmpty() || present == item) {
            throw ErrorAlreadyExists(
                QCoreApplication::translate("GProject",
                                            "preset collection of type '%1' already exists")
                    .arg(item->typeName()));
        }
        // The next collection slides into index i, so i must not advance here or that one would be
        // skipped.
        list->removeAtWithoutUndo(i);
    }
}

} // namespace

PropertyPresetCollection::PropertyPresetCollection(GProject *owner,
                                                   PropertyDescriptionPreset *description)
    : PropertyListT(owner, false, QStringLiteral("preset")), m_description(description)
{
}

PropertyPresetCollection::~PropertyPresetCollection() = default;

void PropertyPresetCollection::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}

void PropertyPresetCollection::append(Property *item, const QString &undoText)
{
    // checkedElement throws for null or a wrong class before the name is read.
    const QString name = checkedElement(item)->name()->value();
    if (name.isEmpty()) {
        throw Error(QCoreApplication::translate("PropertyPresetCollection",
                                                "cannot add unnamed property preset to collection "
                                                "'%1'")
                        .arg(typeName()),
                    QString(), -1);
    }
    if (contains(name)) {
        throw ErrorAlreadyExists(
            QCoreApplication::translate("PropertyPresetCollection",
                                        "property preset '%1' already exists in '%2'")
                .arg(name, typeName()));
    }
    // For type "pen" and name "thin" the default text is "Add pen thin".
    const QString text
        = undoText.isEmpty() ? QStringLiteral("Add %1 %2").arg(typeName(), name) : undoText;
    // The class is already checked, so this goes straight to the base list.
    PropertyList::append(item, text);
}

QString PropertyPresetCollection::typeName() const
{
    return m_description->typeName();
}

bool PropertyPresetCollection::contains(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        // Names are compared exactly, case included.
        if (element(i)->name()->value() == name)
            return true;
    }
    return false;
}

QSharedPointer<PropertyPreset> PropertyPresetCollection::preset(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        // The shared pointer lets the preset outlive its removal from the collection while the
        // caller holds it. If several presets have the name, the first one is returned.
        QSharedPointer<PropertyPreset> candidate = sharedElement(i);
        if (candidate->name()->value() == name)
            return candidate;
    }
    throw ErrorDoesNotExist(notFoundMessage(name));
}

void PropertyPresetCollection::removePreset(const QString &name, const QString &undoText)
{
    // Matches are gathered before any is removed, because a removal shifts the indexes this loop
    // uses. An object standing twice in the list is gathered twice, but the first remove takes out
    // both places and the second pushes nothing.
    QList<QSharedPointer<PropertyPreset>> named;
    for (int i = 0; i < count(); ++i) {
        QSharedPointer<PropertyPreset> candidate = sharedElement(i);
        if (candidate->name()->value() == name)
            named.append(candidate);
    }
    if (named.isEmpty())
        throw ErrorDoesNotExist(notFoundMessage(name));
    const QString text
        = undoText.isEmpty() ? QStringLiteral("Remove %1 %2").arg(typeName(), name) : undoText;
    for (const QSharedPointer<PropertyPreset> &preset : qAsConst(named))
        remove(preset.data(), text);
}

QList<QString> PropertyPresetCollection::presetNames() const
{
    QList<QString> names;
    for (int i = 0; i < count(); ++i)
        names.append(element(i)->name()->value());
    return names;
}

QString PropertyPresetCollection::notFoundMessage(const QString &name) const
{
    return QCoreApplication::translate("PropertyPresetCollection",
                                       "property preset '%1' not found in '%2'")
        .arg(name, typeName());
}

template<> void PropertyListT<PropertyPresetCollection>::appendWithoutUndo(Property *item)
{
    // This body replaces the template's own, so it must repeat the class check; that also keeps
    // null away from makeRoomForType, which reads the type name.
    makeRoomForType(this, checkedElement(item));
    PropertyList::appendWithoutUndo(item);
}

template<>
void PropertyListT<PropertyPresetCollection>::appendElement(PropertyPresetCollection *element,
                                                            const QString &undoText)
{
    // The parameter already has the right type, so what the check catches here is null.
    makeRoomForType(this, checkedElement(element));
    PropertyList::append(element, undoText);
}

template<> QString PropertyListT<PropertyPresetCollection>::itemTagFor(const Property *item) const
{
    // The cast is unchecked: item must be a non-null collection. Type "pen" gives the tag
    // "pen_list".
    return static_cast<const PropertyPresetCollection *>(item)->typeName()
        + QStringLiteral("_list");
}
