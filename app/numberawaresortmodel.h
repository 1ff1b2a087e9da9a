#pragma once

#include <QSortFilterProxyModel>

// Orders names with embedded numbers by their value: body2 before body10.
class NumberAwareSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
