/*
 * Keeps one process-wide list of GAction pointers in the order added and finds owners and scopes
 * by walking QObject parents at each call, so a reparented action needs no update here. The id is
 * the action's objectName(). named() only logs a repeated id, while command() refuses to answer
 * for one. The list owns nothing, so an action must be removed before it is destroyed.
 */
#include "commandregistry.h"

#include "gaction.h"
#include "openedit.h"
#include "textkeysfirst.h"

#include <QLoggingCategory>
#include <QPair>
#include <QSet>
#include <QWidget>

namespace {

Q_LOGGING_CATEGORY(lcCommands, "veltrane.commands")

// Never destroyed: an action may end after the statics, with its owner.
QList<GAction *> &registered()
{
    static auto *commands = new QList<GAction *>;
    return *commands;
}

// Where an id must be unique: the nearest window, a dialog say, or the
// topmost owner of a command outside any.
const QObject *scopeOf(const QObject *command)
{
    // A command without a parent is its own scope, so two such commands may share an id.
    const QObject *scope = command;
    for (const QObject *object = command->parent(); object; object = object->parent()) {
        scope = object;
        if (object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow())
            break;
    }
    return scope;
}

bool isOwnedBy(const QObject *object, const QObject *owner)
{
    // Starts at the object itself, so it counts as its own owner; a null owner matches nothing.
    for (; object; object = object->parent()) {
        if (object == owner)
            return true;
    }
    return false;
}

} // namespace

void CommandRegistry::add(GAction *command)
{
    // Runs for each command added, so install() has to bear repeated calls.
    TextKeysFirst::install();
    registered().append(command);
}

void CommandRegistry::remove(GAction *command)
{
    // Drops one entry and ignores an unknown command; add() does not look for duplicates, so each
    // add needs its own remove.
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
    // Comes first so that an ambiguous id gives null instead of whichever command was added first.
    if (repeatedIds(owner).contains(id)) {
        qCCritical(lcCommands, "the command id %s is repeated", qUtf8Printable(id));
        return nullptr;
    }
    // An id used once in each of two windows under this owner is not repeated; the command added
    // first is returned.
    for (GAction *command : commandsOf(owner)) {
        if (command->objectName() == id)
            return command;
    }
    return nullptr;
}

QStringList CommandRegistry::repeatedIds(const QObject *owner)
{
    QSet<QPair<const QObject *, QString>> seen;
    QStringList repeated;
    for (const GAction *command : commandsOf(owner)) {
        const QString id = command->objectName();
        // Commands without a name have no id, so any number of them may coexist.
        if (id.isEmpty())
            continue;
        const QPair<const QObject *, QString> scoped(scopeOf(command), id);
        // With "save" three times in one window, the first is only noted as seen, the second lists
        // the id, and the third finds it listed already.
        if (seen.contains(scoped) && !repeated.contains(id))
            repeated.append(id);
        seen.insert(scoped);
    }
    // Makes the result independent of the order in which the commands were added.
    repeated.sort();
    return repeated;
}

void CommandRegistry::named(GAction *command)
{
    const QString id = command->objectName();
    if (id.isEmpty())
        return;
    const QObject *scope = scopeOf(command);
    for (const GAction *other : qAsConst(registered())) {
        // Skipping the command itself lets this work whether or not it is in the list already.
        if (other != command && other->objectName() == id && scopeOf(other) == scope) {
            qCCritical(lcCommands, "the command id %s is repeated", qUtf8Printable(id));
            return;
        }
    }
}

void CommandRegistry::start()
{
    finishOpenEdit();
}
