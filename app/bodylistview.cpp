/*
 * Brackets a name edit with a hold on the sorting model's order: edit() takes the hold, and
 * closeEditor() lets it go from the event queue. The overrides for changed and leaving rows step
 * in before the base view can touch an open editor.
 */
#include "bodylistview.h"

#include "numberawaresortmodel.h"

bool BodyListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool opened = QListView::edit(index, trigger, event);
    if (opened)
        keepOrder(true);
    return opened;
}

void BodyListView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QListView::closeEditor(editor, hint);
    // The press that took the focus from the editor is still to come.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Another editor may have opened before this queued call runs, and its hold must
            // outlast the first one's release.
            if (state() != EditingState)
                keepOrder(false);
        },
        Qt::QueuedConnection);
}

void BodyListView::keepOrder(bool keep)
{
    if (auto *sorting = qobject_cast<NumberAwareSortModel *>(model()))
        sorting->holdOrder(keep);
}

void BodyListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QVector<int> &roles)
{
    // The base hands a one-row change to the row's open editor.
    if (topLeft == bottomRight && indexWidget(topLeft)) {
        // With the base skipped, the row has to be repainted here to show its new data.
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
