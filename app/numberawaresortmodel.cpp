/*
 * Compares rows by their display text through numberAwareCompare, and can suspend the proxy's
 * dynamic sorting.
 */
#include "numberawaresortmodel.h"

#include "stringhelpers.h"

bool NumberAwareSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return numberAwareCompare(left.data(Qt::DisplayRole).toString(),
                              right.data(Qt::DisplayRole).toString())
        == -1;
}

void NumberAwareSortModel::holdOrder(bool hold)
{
    setDynamicSortFilter(!hold);
    // Rows that changed during the hold are filtered again here.
    if (!hold)
        invalidateFilter();
}
