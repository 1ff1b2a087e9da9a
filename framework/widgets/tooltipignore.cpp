/*
 * Swallows tool tip events by returning true from the filter, which the watched object owns.
 */
#include "tooltipignore.h"

#include <QEvent>

ToolTipIgnore::ToolTipIgnore(QObject *watched) : QObject(watched) { }

ToolTipIgnore::~ToolTipIgnore() = default;

bool ToolTipIgnore::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QObject::eventFilter(watched, event);
}
