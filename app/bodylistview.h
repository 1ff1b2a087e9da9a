#pragma once

#include <QListView>

// The list view of the bodies, which keeps a name being typed into a row
// while the document changes around it. A change of the row, its
// thumbnail's arrival among them, leaves the typed text alone, where the
// view would put the stored name back. A row that leaves the model drops
// its typed name, not writes it: the view would otherwise commit it while
// the row is being removed, as it moves its current row off the leaving
// one, and the sorting model above the document would re-sort in the
// middle of the removal. While a name is typed, and until the event that
// ended the typing is handled, a sorting model above keeps its order: a
// click that ends the typing lands on the row it was aimed at, not on the
// row the new name would move there. Once the typing has ended, the order
// and the filter take in the new name.
class BodyListView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;
    using QListView::edit;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

protected Q_SLOTS:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    void keepOrder(bool keep);
};
