#include "bodylistview.h"

void BodyListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    for (int row = start; row <= end; ++row) {
        if (QWidget *editor = indexWidget(model()->index(row, modelColumn(), parent)))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QListView::rowsAboutToBeRemoved(parent, start, end);
}
