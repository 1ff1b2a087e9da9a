#pragma once

#include <QStyledItemDelegate>

// The body list's name editor: the view's own line edit, which takes only
// what the rule of body names lets in (BodyNameValidator) and says why in a
// tool tip when it refuses a key or a paste. The line edit holds far more
// than the rule, so it shows every name the document may hold.
class BodyNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};
