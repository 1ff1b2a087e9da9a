#pragma once

#include <functional>

class QAction;
class QMenu;
class QPoint;

// The one road by which the editor runs its context menus. A handler set by
// a test answers in place of the modal menu: it returns the action to
// trigger, or null to dismiss. The chosen action is triggered before
// exec returns, as a running menu does.
class ContextMenuRunner
{
public:
    using Handler = std::function<QAction *(QMenu *menu)>;

    // An empty handler restores the real menu.
    static void setHandler(const Handler &handler);
    static QAction *exec(QMenu *menu, const QPoint &screenPos);
};
