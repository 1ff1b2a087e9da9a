/*
 * Stops the enabled kinds of event before the watched object handles them; the constructor only
 * makes that object the parent, so the filter must still be installed on it.
 */
#include "eventeater.h"

#include <QEvent>

EventEater::EventEater(QObject *watched, bool eatWheel, bool eatShortcutOverride)
    : QObject(watched), eatWheel(eatWheel), eatShortcutOverride(eatShortcutOverride)
{
}

EventEater::~EventEater() = default;

bool EventEater::eventFilter(QObject *watched, QEvent *event)
{
    if ((eatWheel && event->type() == QEvent::Wheel)
        || (eatShortcutOverride && event->type() == QEvent::ShortcutOverride)) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
