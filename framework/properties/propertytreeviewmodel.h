#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>

#include "property.h"

class PropertyTreeViewAdapter;
class PropertyTreeViewItem;

// A one-column tree of properties for Qt's item views. The adapter decides
// rows, texts and editability; the model follows the property lists it shows
// and announces only the rows that changed. Editing a row's text changes
// nothing here: submit() asks for the change through rename().
class PropertyTreeViewModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The adapter is not owned and must outlive the model.
    explicit PropertyTreeViewModel(PropertyTreeViewAdapter *adapter);
    ~PropertyTreeViewModel() override;

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Queues the text for submit(), whatever the role; emits nothing.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool submit() override;

    // Rebuilds the whole tree for the property (null shows nothing), as one
    // model reset, so attached views drop every index into the old tree.
    void setRootProperty(Property *property);

    Property *propertyForIndex(const QModelIndex &index) const;
    PropertyTreeViewItem *itemForIndex(const QModelIndex &index) const;
    QModelIndex indexForProperty(Property *property) const;
    QModelIndex indexForItem(PropertyTreeViewItem *item) const;

    // The items' side: the registry and the row notifications.
    void registerItem(PropertyTreeViewItem *item, Property *property);
    // Leaves an entry that another item of the same property took over.
    void unregisterItem(PropertyTreeViewItem *item);
    void itemChanged(PropertyTreeViewItem *item);
    void beginInsertItems(PropertyTreeViewItem *parent, int first, int last);
    void endInsertItems();
    void beginRemoveItems(PropertyTreeViewItem *parent, int first, int last);
    void endRemoveItems();
    // Afterwards the moved row stands at row to.
    void beginMoveItem(PropertyTreeViewItem *parent, int from, int to);
    void endMoveItem();

Q_SIGNALS:
    void rename(Property *property, const QString &name);

private:
    PropertyTreeViewItem *m_root = nullptr;
    PropertyTreeViewAdapter *m_adapter;
    QHash<Property *, PropertyTreeViewItem *> m_items;
    QList<QPair<QPersistentModelIndex, QString>> m_pendingRenames;
};

Q_DECLARE_METATYPE(Property *)
