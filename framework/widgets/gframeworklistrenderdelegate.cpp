/*
 * Tells section headers from ordinary rows by their display text and gives the headers their own
 * painting and height. Both overrides ask isHeader() first and hand other rows to
 * QStyledItemDelegate unchanged. No state is kept between calls.
 */
#include "gframeworklistrenderdelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QTextOption>

namespace {
// GFrameworkSelector::addSection() spells the same mark in its own literal, so the two must change
// together.
const QString headerMark = QStringLiteral("---");
constexpr int headerWidth = 4;
constexpr int lineGap = 10;
} // namespace

bool GFrameworkListRenderDelegate::isHeader(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString().startsWith(headerMark);
}

void GFrameworkListRenderDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (!isHeader(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString title = index.data(Qt::DisplayRole).toString().remove(headerMark);
    const QSize titleSize = QFontMetrics(option.font).size(Qt::TextSingleLine, title);
    const QRect &rect = option.rect;
    const QPen pen(QPalette().brush(QPalette::Dark), 0, Qt::SolidLine, Qt::SquareCap,
                   Qt::BevelJoin);
    painter->save();
    painter->setPen(pen);
    // With a rect from 0 to 199 (width 200) and a title 60 wide, the title starts at 100 - 30 =
    // 70; the lines then run from 0 to 60 and from 140 to 199.
    const int titleLeft = rect.left() + int(rect.width() * 0.5 - titleSize.width() * 0.5);
    painter->drawText(QRectF(titleLeft, rect.top(), rect.width(), rect.height()), title,
                      QTextOption());
    const int y = (rect.top() + rect.bottom()) / 2;
    painter->drawLine(rect.left(), y, titleLeft - lineGap, y);
    painter->drawLine(titleLeft + titleSize.width() + lineGap, y, rect.right(), y);
    painter->restore();
}

QSize GFrameworkListRenderDelegate::sizeHint(const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    if (isHeader(index))
        return QSize(headerWidth, QFontMetrics(option.font).height());
    return QStyledItemDelegate::sizeHint(option, index);
}
