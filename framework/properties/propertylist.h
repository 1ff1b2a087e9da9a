#pragma once

#include "genericundocommand.h"
#include "property.h"

#include <QList>
#include <QSharedPointer>

// An ordered list of properties that shares its elements with the undo
// commands recording earlier and later versions of the sequence, so an
// element taken out lives on while a command can put it back. While an
// element is in the list its parent is the list; taken out, it has none.
//
// A sorted list keeps its elements ordered by key, an element with a key
// equal to others going after them. Every change, undone or immediate,
// notifies the observers once.
class PropertyList : public Property
{
public:
    using Items = QList<QSharedPointer<Property>>;
    using UndoCommand
        = GenericUndoCommand<PropertyList, void (PropertyList::*)(const Items &), Items>;

    PropertyList(GProject *owner, bool sorted, const QString &itemTag);
    ~PropertyList() override;

    void accept(PropertyVisitor *visitor) override;
    // Element-wise; an element without a comparable value makes the lists
    // unequal. Tags and sorted flags are not compared.
    bool valueEquals(Property &other) override;

    bool isSorted() const { return m_sorted; }
    const QString &itemTag() const { return m_itemTag; }
    int count() const { return m_items.count(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Property *item(int index) const { return m_items.at(index).data(); }
    QSharedPointer<Property> sharedItem(int index) const { return m_items.at(index); }
    Items items() const { return m_items; }
    // Null when no element has exactly that key.
    Property *find(const QString &key) const;

    // Pushes nothing when the same objects stand in the same order.
    void setItems(const Items &items, const QString &undoText);
    // Always notifies, even when nothing changed.
    void setItemsWithoutUndo(const Items &items);
    void sort();
    void insertOrdered(Items &items, const QSharedPointer<Property> &item) const;

    // The raw forms take ownership of an item that nothing else owns.
    virtual void append(Property *item, const QString &undoText);
    virtual void append(const QSharedPointer<Property> &item, const QString &undoText);
    virtual void appendWithoutUndo(Property *item);
    virtual void appendWithoutUndo(const QSharedPointer<Property> &item);
    // Every occurrence of the object; nothing is pushed when there is none.
    virtual void remove(Property *item, const QString &undoText);
    virtual void removeAt(int index, const QString &undoText);
    virtual void removeAtWithoutUndo(int index);
    virtual void clear(const QString &undoText);
    virtual QString itemTagFor(const Property *item) const;

protected:
    // Ascending by key, not stable.
    static void sortByKey(Items &items);

private:
    bool m_sorted;
    QString m_itemTag;
    Items m_items;
};
