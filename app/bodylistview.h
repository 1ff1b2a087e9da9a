#pragma once

#include <QListView>

// The list view of the bodies, which keeps a name being typed into a row
// while the document changes around it. A change of the row, its
// thumbnail's arrival among them, leaves the typed text alone, where the
// view would put the stored name back. A row that leaves the model drops
// its typed name, not writes it: the view would otherwise commit it while
// the row is being removed, as it moves its current row off the leaving
// one, and the sorting model above the document would re-sort in the
// middle of the removal.
class BodyListView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

protected Q_SLOTS:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
};
