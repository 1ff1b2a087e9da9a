#include "commandregistry.h"

#include "gaction.h"
#include "openedit.h"

namespace {

// Never destroyed: an action may end after the statics, with its owner.
QList<GAction *> &registered()
{
    static auto *commands = new QList<GAction *>;
    return *commands;
}

bool isOwnedBy(const QObject *object, const QObject *owner)
{
    for (; object; object = object->parent()) {
        if (object == owner)
            return true;
    }
    return false;
}

} // namespace

void CommandRegistry::add(GAction *command)
{
    registered().append(command);
}

void CommandRegistry::remove(GAction *command)
{
    registered().removeOne(command);
}

QList<GAction *> CommandRegistry::commands()
{
    return registered();
}

QList<GAction *> CommandRegistry::commandsOf(const QObject *owner)
{
    QList<GAction *> owned;
    for (GAction *command : qAsConst(registered())) {
        if (isOwnedBy(command, owner))
            owned.append(command);
    }
    return owned;
}

GAction *CommandRegistry::command(const QObject *owner, const QString &id)
{
    for (GAction *command : commandsOf(owner)) {
        if (command->objectName() == id)
            return command;
    }
    return nullptr;
}

void CommandRegistry::start()
{
    finishOpenEdit();
}
