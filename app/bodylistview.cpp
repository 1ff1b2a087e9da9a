#include "bodylistview.h"

void BodyListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QVector<int> &roles)
{
    // The base hands a one-row change to the row's open editor.
    if (topLeft == bottomRight && indexWidget(topLeft)) {
        viewport()->update(visualRect(topLeft));
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}

void BodyListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    for (int row = start; row <= end; ++row) {
        if (QWidget *editor = indexWidget(model()->index(row, modelColumn(), parent)))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QListView::rowsAboutToBeRemoved(parent, start, end);
}
