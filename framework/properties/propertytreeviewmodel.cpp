/*
 * Presents a property tree as a one-column Qt item model. The root property stands behind the
 * invalid index and its children are the top-level rows; other indexes carry their item as
 * internal pointer, and a map leads from a property back to its item. Items register themselves,
 * and their child containers announce row changes through the begin and end wrappers. Edits are
 * not applied here: setData queues them and submit emits them as rename signals.
 */
#include "propertytreeviewmodel.h"

#include "property.h"
#include "propertytreeviewadapter.h"
#include "propertytreeviewitem.h"

PropertyTreeViewModel::PropertyTreeViewModel(PropertyTreeViewAdapter *adapter) : m_adapter(adapter)
{
}

PropertyTreeViewModel::~PropertyTreeViewModel()
{
    delete m_root;
}

QModelIndex PropertyTreeViewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!m_root || column != 0)
        return QModelIndex();
    PropertyTreeViewItem *parentItem = parent.isValid() ? itemForIndex(parent) : m_root;
    if (row < 0 || row >= parentItem->childCount())
        return QModelIndex();
    return createIndex(row, column, parentItem->child(row));
}

QModelIndex PropertyTreeViewModel::parent(const QModelIndex &index) const
{
    PropertyTreeViewItem *item = itemForIndex(index);
    if (!item)
        return QModelIndex();
    PropertyTreeViewItem *parentItem = item->parent();
    // Top-level rows must report the invalid index as parent, because the root has no row. Past
    // this check the parent item has a parent itself, which the next step relies on.
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    return createIndex(parentItem->parent()->indexOf(parentItem), 0, parentItem);
}

int PropertyTreeViewModel::rowCount(const QModelIndex &parent) const
{
    if (!m_root)
        return 0;
    return parent.isValid() ? itemForIndex(parent)->childCount() : m_root->childCount();
}

int PropertyTreeViewModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant PropertyTreeViewModel::data(const QModelIndex &index, int role) const
{
    Property *property = propertyForIndex(index);
    return property ? m_adapter->data(property, role) : QVariant();
}

bool PropertyTreeViewModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    if (!index.isValid())
        return false;
    // The persistent index follows the row through inserts and moves and turns invalid if the row
    // is removed before submit. Until a rename is carried out, data still returns what the adapter
    // says.
    m_pendingRenames.append(qMakePair(QPersistentModelIndex(index), value.toString()));
    return true;
}

Qt::ItemFlags PropertyTreeViewModel::flags(const QModelIndex &index) const
{
    Property *property = propertyForIndex(index);
    if (!property)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (m_adapter->isEditable(property))
        result |= Qt::ItemIsEditable;
    return result;
}

bool PropertyTreeViewModel::submit()
{
    while (!m_pendingRenames.isEmpty()) {
        // Taken out of the queue before the signal goes out, so a handler that calls submit again
        // does not meet the same entry. Entries whose row is gone, or whose property has no
        // parent, are dropped silently.
        const QPair<QPersistentModelIndex, QString> pending = m_pendingRenames.takeFirst();
        if (!pending.first.isValid())
            continue;
        Property *property = propertyForIndex(pending.first);
        if (property && property->parent())
            Q_EMIT rename(property, pending.second);
    }
    return QAbstractItemModel::submit();
}

void PropertyTreeViewModel::setRootProperty(Property *property)
{
    beginResetModel();
    PropertyTreeViewItem *previous = m_root;
    // The new tree is built while the old one is still registered. For a property shown in both,
    // the map entry passes to the new item, and deleting the old tree leaves it there.
    m_root = property ? new PropertyTreeViewItem(this, nullptr, property, m_adapter) : nullptr;
    delete previous;
    endResetModel();
}

Property *PropertyTreeViewModel::propertyForIndex(const QModelIndex &index) const
{
    PropertyTreeViewItem *item = itemForIndex(index);
    return item ? item->property() : nullptr;
}

PropertyTreeViewItem *PropertyTreeViewModel::itemForIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<PropertyTreeViewItem *>(index.internalPointer()) : nullptr;
}

QModelIndex PropertyTreeViewModel::indexForProperty(Property *property) const
{
    PropertyTreeViewItem *item = m_items.value(property);
    return item ? indexForItem(item) : QModelIndex();
}

QModelIndex PropertyTreeViewModel::indexForItem(PropertyTreeViewItem *item) const
{
    if (!item->parent())
        return QModelIndex();
    // Climbs to the root and searches for the row at each level, so the result reflects the
    // current order instead of a stored row number.
    return index(item->parent()->indexOf(item), 0, indexForItem(item->parent()));
}

void PropertyTreeViewModel::registerItem(PropertyTreeViewItem *item, Property *property)
{
    // The map has one entry per property: a second item for the same property replaces the first,
    // and indexForProperty finds the latest.
    m_items.insert(property, item);
}

void PropertyTreeViewModel::unregisterItem(PropertyTreeViewItem *item)
{
    const auto entry = m_items.find(item->property());
    // The entry may by now belong to a newer item for the same property, which must stay findable.
    if (entry != m_items.end() && entry.value() == item)
        m_items.erase(entry);
}

void PropertyTreeViewModel::itemChanged(PropertyTreeViewItem *item)
{
    // The root has no row of its own to redraw.
    const QModelIndex changed = indexForItem(item);
    // The empty role list tells views that any role may have changed.
    if (changed.isValid())
        Q_EMIT dataChanged(changed, changed, QVector<int>());
}

void PropertyTreeViewModel::beginInsertItems(PropertyTreeViewItem *parent, int first, int last)
{
    // This must run before the child container changes, and endInsertItems after it. For the root,
    // the invalid index stands for the top level.
    beginInsertRows(indexForItem(parent), first, last);
}

void PropertyTreeViewModel::endInsertItems()
{
    endInsertRows();
}

void PropertyTreeViewModel::beginRemoveItems(PropertyTreeViewItem *parent, int first, int last)
{
    beginRemoveRows(indexForItem(parent), first, last);
}

void PropertyTreeViewModel::endRemoveItems()
{
    endRemoveRows();
}

void PropertyTreeViewModel::beginMoveItem(PropertyTreeViewItem *parent, int from, int to)
{
    // Here, to is the row's final position: moving 1 to 3 passes 4 to Qt, while moving 3 to 1
    // passes 1.
    const QModelIndex parentIndex = indexForItem(parent);
    // Qt wants the row before which the moved row goes.
    beginMoveRows(parentIndex, from, from, parentIndex, to > from ? to + 1 : to);
}

void PropertyTreeViewModel::endMoveItem()
{
    endMoveRows();
}
