#pragma once

#include "error.h"
#include "propertylist.h"

#include <QCoreApplication>

// A property list whose elements are all of class T (or derived from it):
// every append checks the class first and refuses anything else, null
// included, with ErrorTypeConflict, changing nothing.
template<typename T> class PropertyListT : public PropertyList
{
public:
    PropertyListT(GProject *owner, bool sorted, const QString &itemTag)
        : PropertyList(owner, sorted, itemTag)
    {
    }

    void append(Property *item, const QString &undoText) override
    {
        checkedElement(item);
        PropertyList::append(item, undoText);
    }
    void append(const QSharedPointer<Property> &item, const QString &undoText) override
    {
        checkedElement(item.data());
        PropertyList::append(item, undoText);
    }
    void appendWithoutUndo(Property *item) override
    {
        checkedElement(item);
        PropertyList::appendWithoutUndo(item);
    }
    void appendWithoutUndo(const QSharedPointer<Property> &item) override
    {
        checkedElement(item.data());
        PropertyList::appendWithoutUndo(item);
    }

    // ErrorTypeConflict when the element at index is not a T.
    T *element(int index) const { return sharedElement(index).data(); }
    QSharedPointer<T> sharedElement(int index) const
    {
        QSharedPointer<T> typed = qSharedPointerDynamicCast<T>(sharedItem(index));
        if (!typed) {
            throw ErrorTypeConflict(
                QCoreApplication::translate(
                    "QObject",
                    "element at index %1 in list (expected item tag '%2') has wrong type")
                    .arg(QString::number(index), itemTag()));
        }
        return typed;
    }
    // Null when nothing has the key or what has it is not a T.
    T *findElement(const QString &key) const { return dynamic_cast<T *>(find(key)); }

    void appendElement(T *element, const QString &undoText)
    {
        PropertyList::append(element, undoText);
    }
    void appendElement(const QSharedPointer<T> &element, const QString &undoText)
    {
        PropertyList::append(element.template staticCast<Property>(), undoText);
    }

    // Sorted by key first when the list is sorted; always notifies.
    void setElementsWithoutUndo(const QList<QSharedPointer<T>> &elements)
    {
        Items items;
        items.reserve(elements.count());
        for (const QSharedPointer<T> &element : elements)
            items.append(element.template staticCast<Property>());
        if (isSorted())
            sortByKey(items);
        setItemsWithoutUndo(items);
    }

    QString itemTagFor(const Property *item) const override
    {
        return PropertyList::itemTagFor(item);
    }

protected:
    // The item as a T; ErrorTypeConflict for anything else, null included.
    T *checkedElement(Property *item) const
    {
        T *typed = dynamic_cast<T *>(item);
        if (!typed) {
            throw ErrorTypeConflict(
                QCoreApplication::translate(
                    "QObject", "cannot add property to list (expected item tag '%1'): wrong type")
                    .arg(itemTag()));
        }
        return typed;
    }
};
