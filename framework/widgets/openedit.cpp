#include "openedit.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void finishOpenEdit(const QWidget *window)
{
    QWidget *field = QApplication::focusWidget();
    if (!field || (window && field->window() != window))
        return;
    // The field may go with the edit it finishes.
    const QPointer<QWidget> guard(field);
    field->clearFocus();
    if (guard && guard->isVisible())
        guard->setFocus(Qt::OtherFocusReason);
}
