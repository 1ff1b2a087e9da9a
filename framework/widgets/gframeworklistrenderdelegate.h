#pragma once

#include <QStyledItemDelegate>

// Draws the framework list's section headers (rows whose text starts with
// "---") as a centred title between two lines.
class GFrameworkListRenderDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static bool isHeader(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
