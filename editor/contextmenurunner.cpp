/*
 * Shows a context menu modally, or lets a process-wide handler choose the action, which exec then
 * triggers itself.
 */
#include "contextmenurunner.h"

#include <QAction>
#include <QMenu>

namespace {

// The function-local static is built empty on first use.
ContextMenuRunner::Handler &currentHandler()
{
    static ContextMenuRunner::Handler handler;
    return handler;
}

} // namespace

void ContextMenuRunner::setHandler(const Handler &handler)
{
    currentHandler() = handler;
}

QAction *ContextMenuRunner::exec(QMenu *menu, const QPoint &screenPos)
{
    const Handler &handler = currentHandler();
    if (!handler)
        return menu->exec(screenPos);
    QAction *chosen = handler(menu);
    if (chosen)
        chosen->trigger();
    return chosen;
}
