#pragma once

#include <QListView>

// The list view of the bodies. A name typed into a row and still open when
// the row leaves the model is dropped, not written: the view would otherwise
// commit it while the row is being removed, as it moves its current row off
// the leaving one, and the sorting model above the document would re-sort
// in the middle of the removal.
class BodyListView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

protected Q_SLOTS:
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
};
