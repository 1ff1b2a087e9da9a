#pragma once

#include <QSortFilterProxyModel>

// Orders names with embedded numbers by their value: body2 before body10.
// Its rows can be held where they are for a while; changes that come
// meanwhile are neither sorted nor filtered, so letting go applies both.
class NumberAwareSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void holdOrder(bool hold);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
