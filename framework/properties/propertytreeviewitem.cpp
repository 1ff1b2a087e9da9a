/*
 * Builds one row and, by recursion, the rows below it, as the adapter lists them. A list among the
 * children gets no row: its elements become rows directly under this item, which observes the list
 * and passes its changes to the child container and the model.
 */
#include "propertytreeviewitem.h"

#include "propertylist.h"
#include "propertytreeviewadapter.h"
#include "propertytreeviewmodel.h"

PropertyTreeViewItem::PropertyTreeViewItem(PropertyTreeViewModel *model,
                                           PropertyTreeViewItem *parent, Property *property,
                                           PropertyTreeViewAdapter *adapter)
    : m_model(model), m_parent(parent), m_property(property), m_adapter(adapter)
{
    m_adapter->itemCreated(m_property, this);
    const QList<Property *> children = m_adapter->children(m_property);
    for (Property *child : children) {
        auto *list = dynamic_cast<PropertyList *>(child);
        if (!list) {
            m_children.addChild(new PropertyTreeViewItem(m_model, this, child, m_adapter));
            continue;
        }
        QList<PropertyTreeViewItem *> elements;
        for (int row = 0; row < list->count(); ++row)
            elements.append(new PropertyTreeViewItem(m_model, this, list->item(row), m_adapter));
        m_children.addListSegment(list, elements);
        list->addObserver(this);
    }
    m_model->registerItem(this, m_property);
}

PropertyTreeViewItem::~PropertyTreeViewItem()
{
    // Runs before the child container is destroyed, so an item leaves the model's lookup ahead of
    // its descendants.
    m_model->unregisterItem(this);
}

void PropertyTreeViewItem::observableChanged(Observable *observable)
{
    auto *list = dynamic_cast<PropertyList *>(observable);
    if (list && m_children.observes(list))
        m_children.syncWithList(m_model, this, list);
    // Reported after the rows are in step, so views that react find the new child count.
    m_model->itemChanged(this);
}
