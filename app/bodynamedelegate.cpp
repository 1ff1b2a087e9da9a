/*
 * Fits the stock line edit with the name validator and shows each refusal in a tool tip at the
 * field's lower edge.
 */
#include "bodynamedelegate.h"

#include "bodynamevalidator.h"

#include <QLineEdit>
#include <QToolTip>

QWidget *BodyNameDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return editor;
    // The line edit owns the validator, so the captured pointer is good while the connection
    // lives.
    auto *validator = new BodyNameValidator(line);
    line->setValidator(validator);
    connect(line, &QLineEdit::inputRejected, line, [line, validator] {
        QToolTip::showText(line->mapToGlobal(QPoint(0, line->height())), validator->lastRefusal(),
                           line);
    });
    return editor;
}
