#include "gaction.h"

namespace {

GAction::TriggeredHook &triggeredHook()
{
    static GAction::TriggeredHook hook;
    return hook;
}

} // namespace

GAction::GAction(QObject *parent) : QAction(parent)
{
    setUp(nullptr);
}

GAction::GAction(const QString &text, QObject *parent, const char *slot) : QAction(text, parent)
{
    setUp(slot);
}

GAction::GAction(const QIcon &icon, const QString &text, QObject *parent, const char *slot)
    : QAction(icon, text, parent)
{
    setUp(slot);
}

void GAction::setTriggeredHook(TriggeredHook hook)
{
    triggeredHook() = std::move(hook);
}

GAction *GAction::createSeparator()
{
    auto *separator = new GAction(nullptr);
    separator->setSeparator(true);
    return separator;
}

void GAction::setUp(const char *slot)
{
    // Connected first, so the hook hears of a trigger before the parent does.
    connect(this, &QAction::triggered, this, [this] {
        if (triggeredHook())
            triggeredHook()(this);
    });
    if (slot && parent())
        connect(this, SIGNAL(triggered(bool)), parent(), slot);
    setMenuRole(QAction::NoRole);
}
