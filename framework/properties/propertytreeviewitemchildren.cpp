/*
 * Stores the rows below one item as consecutive segments and translates between positions in a
 * segment and overall rows. After a list has changed, its elements are compared with the segment
 * by property pointer: a single move is tried first, otherwise the differing middle is removed and
 * built anew. Each change happens between the model's matching begin and end calls.
 */
#include "propertytreeviewitemchildren.h"

#include "propertylist.h"
#include "propertytreeviewitem.h"
#include "propertytreeviewmodel.h"

#include <algorithm>

// The segment for plain children exists from the start, even if it stays empty, so the list at
// position k has segment k + 1.
PropertyTreeViewItemChildren::PropertyTreeViewItemChildren() : m_segments({Segment()}) { }

PropertyTreeViewItemChildren::~PropertyTreeViewItemChildren()
{
    for (const Segment &segment : qAsConst(m_segments))
        qDeleteAll(segment);
}

int PropertyTreeViewItemChildren::count() const
{
    int total = 0;
    for (const Segment &segment : m_segments)
        total += segment.count();
    return total;
}

PropertyTreeViewItem *PropertyTreeViewItemChildren::at(int row) const
{
    if (row < 0)
        return nullptr;
    for (const Segment &segment : m_segments) {
        if (row < segment.count())
            return segment.at(row);
        // Makes the row relative to the next segment: with segments of 2 and 3 rows, row 3 becomes
        // position 1 of the second.
        row -= segment.count();
    }
    return nullptr;
}

int PropertyTreeViewItemChildren::indexOf(const PropertyTreeViewItem *item) const
{
    int offset = 0;
    for (const Segment &segment : m_segments) {
        const int row = segment.indexOf(const_cast<PropertyTreeViewItem *>(item));
        if (row >= 0)
            return offset + row;
        offset += segment.count();
    }
    return -1;
}

void PropertyTreeViewItemChildren::addChild(PropertyTreeViewItem *item)
{
    m_segments.first().append(item);
}

void PropertyTreeViewItemChildren::addListSegment(PropertyList *list,
                                                  const QList<PropertyTreeViewItem *> &items)
{
    // Both appends belong together, as syncWithList finds the segment through the list's position.
    m_segments.append(items);
    m_lists.append(list);
}

void PropertyTreeViewItemChildren::syncWithList(PropertyTreeViewModel *model,
                                                PropertyTreeViewItem *owner, PropertyList *list)
{
    const int listIndex = m_lists.indexOf(list);
    if (listIndex < 0)
        return;
    Segment &segment = m_segments[listIndex + 1];
    // Counts the rows ahead of this segment: with segments of 2, 3 and 4 rows, the second list has
    // listIndex 1 and starts at row 5.
    int offset = 0;
    for (int k = 0; k <= listIndex; ++k)
        offset += m_segments.at(k).count();
    if (!syncSingleMove(model, owner, list, segment, offset))
        syncRuns(model, owner, list, segment, offset);
}

bool PropertyTreeViewItemChildren::syncSingleMove(PropertyTreeViewModel *model,
                                                  PropertyTreeViewItem *owner, PropertyList *list,
                                                  Segment &segment, int offset)
{
    const int length = segment.count();
    if (list->count() != length || length < 2)
        return false;
    int first = -1;
    int last = -1;
    for (int i = 0; i < length; ++i) {
        if (list->item(i) != segment.at(i)->property()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // One differing position is a replacement, not a move, and is left to syncRuns, which does
    // nothing when no position differs.
    if (first < 0 || first == last)
        return false;

    const auto holdsAt = [&](int listPosition, int segmentPosition) {
        return list->item(listPosition) == segment.at(segmentPosition)->property();
    };
    // From A B C D to D A B C, the last row went up and the others slid down by one; B C D A is
    // the opposite case. A swap of two neighbours fits both and is taken as a move up.
    bool movedUp = holdsAt(first, last);
    for (int i = first; movedUp && i < last; ++i)
        movedUp = holdsAt(i + 1, i);
    bool movedDown = !movedUp && holdsAt(last, first);
    for (int i = first; movedDown && i < last; ++i)
        movedDown = holdsAt(i, i + 1);
    if (!movedUp && !movedDown)
        return false;

    const int from = movedUp ? last : first;
    const int to = movedUp ? first : last;
    model->beginMoveItem(owner, offset + from, offset + to);
    segment.move(from, to);
    model->endMoveItem();
    return true;
}

void PropertyTreeViewItemChildren::syncRuns(PropertyTreeViewModel *model,
                                            PropertyTreeViewItem *owner, PropertyList *list,
                                            Segment &segment, int offset)
{
    const int oldCount = segment.count();
    const int newCount = list->count();
    const int shorter = std::min(oldCount, newCount);
    int prefix = 0;
    while (prefix < shorter && list->item(prefix) == segment.at(prefix)->property())
        ++prefix;
    // Bounded by what the prefix left over, so no row is counted at both ends.
    int suffix = 0;
    while (suffix < shorter - prefix
           && list->item(newCount - 1 - suffix) == segment.at(oldCount - 1 - suffix)->property())
        ++suffix;

    // From A B C D to A X D, prefix and suffix are both 1: positions 1 to 2 are removed, then
    // position 1 is inserted.
    if (prefix < oldCount - suffix) {
        model->beginRemoveItems(owner, offset + prefix, offset + oldCount - suffix - 1);
        // Later rows close up after each takeAt, so the index stays at prefix.
        for (int row = prefix; row < oldCount - suffix; ++row)
            delete segment.takeAt(prefix);
        model->endRemoveItems();
    }
    // Elements in the middle run get new items with new subtrees, even if their property was there
    // before, so persistent indexes to their old rows do not survive.
    if (prefix < newCount - suffix) {
        model->beginInsertItems(owner, offset + prefix, offset + newCount - suffix - 1);
        for (int row = prefix; row < newCount - suffix; ++row) {
            segment.insert(
                row, new PropertyTreeViewItem(model, owner, list->item(row), owner->adapter()));
        }
        model->endInsertItems();
    }
}
