#pragma once

#include "observer.h"
#include "propertytreeviewitemchildren.h"

class Property;
class PropertyTreeViewAdapter;
class PropertyTreeViewModel;

// One row of a PropertyTreeViewModel. Building an item builds its whole
// subtree; an item watches the lists among its children and keeps their rows
// in step, telling the model which rows came, went or moved.
class PropertyTreeViewItem : public Observer
{
public:
    PropertyTreeViewItem(PropertyTreeViewModel *model, PropertyTreeViewItem *parent,
                         Property *property, PropertyTreeViewAdapter *adapter);
    ~PropertyTreeViewItem() override;

    PropertyTreeViewItem(const PropertyTreeViewItem &) = delete;
    PropertyTreeViewItem &operator=(const PropertyTreeViewItem &) = delete;

    int childCount() const { return m_children.count(); }
    PropertyTreeViewItem *child(int row) const { return m_children.at(row); }
    int indexOf(const PropertyTreeViewItem *item) const { return m_children.indexOf(item); }

    PropertyTreeViewItem *parent() const { return m_parent; }
    Property *property() const { return m_property; }
    PropertyTreeViewAdapter *adapter() const { return m_adapter; }

    void observableChanged(Observable *observable) override;

private:
    PropertyTreeViewModel *m_model;
    PropertyTreeViewItem *m_parent;
    Property *m_property;
    PropertyTreeViewItemChildren m_children;
    PropertyTreeViewAdapter *m_adapter;
};
