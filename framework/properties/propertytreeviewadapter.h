#pragma once

#include <QList>
#include <QVariant>

class Property;
class PropertyTreeViewItem;

// Decides what a PropertyTreeViewModel shows: the children of each row (a
// PropertyList among them stands for its elements, which the model then
// follows), the data of a row and whether it may be edited. The model does
// not own it; it must outlive the model.
class PropertyTreeViewAdapter
{
public:
    virtual ~PropertyTreeViewAdapter();

    virtual QList<Property *> children(Property *property) = 0;
    virtual QVariant data(Property *property, int role) = 0;
    // Called for each new item before its children are asked for.
    virtual void itemCreated(Property *property, PropertyTreeViewItem *item) = 0;
    virtual bool isEditable(Property *property) = 0;
};
