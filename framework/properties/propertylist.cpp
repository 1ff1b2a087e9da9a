/*
 * Keeps a sequence of shared properties and offers undoable and immediate changes to it. An
 * undoable change edits a copy and gives it to setItems, which pushes a command with the old
 * sequence, the new one and setItemsWithoutUndo as the function that installs them. The immediate
 * forms work on m_items directly, and they set or clear the parent pointers before they notify.
 */
#include "propertylist.h"

#include "gproject.h"
#include "gundostack.h"
#include "propertyvisitor.h"

#include <algorithm>

namespace {

bool keyOrder(const QSharedPointer<Property> &a, const QSharedPointer<Property> &b)
{
    return a->keyLessThan(b->key());
}

} // namespace

PropertyList::PropertyList(GProject *owner, bool sorted, const QString &itemTag)
    : Property(owner), m_sorted(sorted), m_itemTag(itemTag)
{
}

PropertyList::~PropertyList()
{
    // Undo commands may still share these elements, so their parent must not stay pointing at a
    // destroyed list.
    for (const QSharedPointer<Property> &element : qAsConst(m_items))
        element->setParent(nullptr);
}

void PropertyList::accept(PropertyVisitor *visitor)
{
    visitor->visit(this);
}

bool PropertyList::valueEquals(Property &other)
{
    const auto *list = dynamic_cast<const PropertyList *>(&other);
    // Equal counts keep the index valid for both lists in the loop below.
    if (!list || list->count() != count())
        return false;
    for (int i = 0; i < count(); ++i) {
        Property *element = item(i);
        if (!element->isValueComparable() || !element->valueEquals(*list->item(i)))
            return false;
    }
    return true;
}

Property *PropertyList::find(const QString &key) const
{
    // The binary search needs m_items ordered by key, and setItems does not sort, so its callers
    // must pass an ordered sequence. With keys a, c, c a search for b stops at the first c; the
    // second comparison then turns that into null.
    if (m_sorted) {
        const auto found
            = std::lower_bound(m_items.begin(), m_items.end(), key,
                               [](const QSharedPointer<Property> &element, const QString &wanted) {
                                   return element->keyLessThan(wanted);
                               });
        return found != m_items.end() && (*found)->key() == key ? found->data() : nullptr;
    }
    for (const QSharedPointer<Property> &element : m_items) {
        if (element->key() == key)
            return element.data();
    }
    return nullptr;
}

void PropertyList::setItems(const Items &items, const QString &undoText)
{
    // Shared pointers compare by the object they point at.
    if (items == m_items)
        return;
    owner()->undoStack()->push(new UndoCommand(undoText, nullptr, -1, true, this,
                                               &PropertyList::setItemsWithoutUndo, m_items, items));
}

void PropertyList::setItemsWithoutUndo(const Items &items)
{
    // Detaching comes before attaching: an element present in both sequences would otherwise end
    // up without a parent.
    for (const QSharedPointer<Property> &element : qAsConst(m_items))
        element->setParent(nullptr);
    m_items = items;
    for (const QSharedPointer<Property> &element : qAsConst(m_items))
        element->setParent(this);
    notifyObservers();
}

void PropertyList::sort()
{
    Items sorted = m_items;
    sortByKey(sorted);
    setItems(sorted, QStringLiteral("sort list"));
}

void PropertyList::sortByKey(Items &items)
{
    std::sort(items.begin(), items.end(), keyOrder);
}

void PropertyList::insertOrdered(Items &items, const QSharedPointer<Property> &item) const
{
    // Equal keys go last. With keys a, c, c a new c is appended at once, while a new b fails this
    // test and upper_bound puts it at index 1.
    if (!m_sorted || items.isEmpty() || !item->keyLessThan(items.last()->key())) {
        items.append(item);
        return;
    }
    const auto position = std::upper_bound(items.begin(), items.end(), item, keyOrder);
    items.insert(position, item);
}

void PropertyList::append(Property *item, const QString &undoText)
{
    // The qualified call avoids virtual dispatch, so an override of the shared form is not entered
    // from here.
    PropertyList::append(QSharedPointer<Property>(item), undoText);
}

void PropertyList::append(const QSharedPointer<Property> &item, const QString &undoText)
{
    Items extended = m_items;
    insertOrdered(extended, item);
    setItems(extended, undoText);
}

void PropertyList::appendWithoutUndo(Property *item)
{
    PropertyList::appendWithoutUndo(QSharedPointer<Property>(item));
}

void PropertyList::appendWithoutUndo(const QSharedPointer<Property> &item)
{
    insertOrdered(m_items, item);
    item->setParent(this);
    notifyObservers();
}

void PropertyList::remove(Property *item, const QString &undoText)
{
    Items remaining = m_items;
    // Without a match the copy still equals m_items, and setItems returns early.
    remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                   [item](const QSharedPointer<Property> &element) {
                                       return element.data() == item;
                                   }),
                    remaining.end());
    setItems(remaining, undoText);
}

void PropertyList::removeAt(int index, const QString &undoText)
{
    Items remaining = m_items;
    remaining.removeAt(index);
    setItems(remaining, undoText);
}

void PropertyList::removeAtWithoutUndo(int index)
{
    // The local pointer keeps the element alive for setParent even if the list held the last
    // reference.
    const QSharedPointer<Property> removed = m_items.takeAt(index);
    removed->setParent(nullptr);
    notifyObservers();
}

void PropertyList::clear(const QString &undoText)
{
    setItems(Items(), undoText);
}

QString PropertyList::itemTagFor(const Property *) const
{
    return m_itemTag;
}
