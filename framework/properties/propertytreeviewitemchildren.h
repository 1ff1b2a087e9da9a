#pragma once

#include <QList>

class PropertyList;
class PropertyTreeViewItem;
class PropertyTreeViewModel;

// The rows below an item, in segments: first every plain child, then one
// segment per observed list holding an item per element, in list order. It
// owns the items.
class PropertyTreeViewItemChildren
{
public:
    PropertyTreeViewItemChildren();
    ~PropertyTreeViewItemChildren();

    PropertyTreeViewItemChildren(const PropertyTreeViewItemChildren &) = delete;
    PropertyTreeViewItemChildren &operator=(const PropertyTreeViewItemChildren &) = delete;

    int count() const;
    // Null for a row outside 0 to count() - 1.
    PropertyTreeViewItem *at(int row) const;
    int indexOf(const PropertyTreeViewItem *item) const;
    bool observes(PropertyList *list) const { return m_lists.contains(list); }

    void addChild(PropertyTreeViewItem *item);
    void addListSegment(PropertyList *list, const QList<PropertyTreeViewItem *> &items);
    // Brings the list's segment in step with the list, announcing through the
    // model one moved row, or one removed and one inserted run of rows.
    void syncWithList(PropertyTreeViewModel *model, PropertyTreeViewItem *owner,
                      PropertyList *list);

private:
    using Segment = QList<PropertyTreeViewItem *>;

    // True when the change was a single move, which is then carried out.
    bool syncSingleMove(PropertyTreeViewModel *model, PropertyTreeViewItem *owner,
                        PropertyList *list, Segment &segment, int offset);
    void syncRuns(PropertyTreeViewModel *model, PropertyTreeViewItem *owner, PropertyList *list,
                  Segment &segment, int offset);

    QList<Segment> m_segments;
    QList<PropertyList *> m_lists;
};
