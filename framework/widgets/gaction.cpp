#include "gaction.h"

#include "commandregistry.h"

#include <QPointer>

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

GAction::~GAction()
{
    CommandRegistry::remove(this);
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
    CommandRegistry::add(this);
    connect(this, &QObject::objectNameChanged, this, [this] { CommandRegistry::named(this); });
    // Connected first, so the open edit ends and the hook hears of a trigger
    // before any other receiver acts.
    connect(this, &QAction::triggered, this, [this] {
        const QPointer<GAction> guard(this);
        CommandRegistry::start();
        // The edit's end may take the action's owner with it.
        if (!guard)
            return;
        if (triggeredHook())
            triggeredHook()(this);
    });
    if (slot && parent())
        connect(this, SIGNAL(triggered(bool)), parent(), slot);
    setMenuRole(QAction::NoRole);
}
