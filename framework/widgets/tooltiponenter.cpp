/*
 * Shows the tool tip at the cursor on entering, then passes the event on; an empty text hides a
 * tip already showing. The watched object owns the filter.
 */
#include "tooltiponenter.h"

#include <QCursor>
#include <QEvent>
#include <QRect>
#include <QToolTip>
#include <QWidget>

ToolTipOnEnter::ToolTipOnEnter(QObject *watched) : QObject(watched) { }

ToolTipOnEnter::~ToolTipOnEnter() = default;

bool ToolTipOnEnter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        if (auto *widget = qobject_cast<QWidget *>(watched))
            QToolTip::showText(QCursor::pos(), widget->toolTip(), widget, QRect(), -1);
    }
    return QObject::eventFilter(watched, event);
}
