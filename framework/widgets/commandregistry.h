#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GAction;
class QObject;

// The program's commands, one list. Every GAction enters it when it is made
// and leaves it when it ends; its id is its object name, which its maker
// gives it. What every command does before it acts lives here once: start()
// ends the edit the focused field still holds, so that the command acts on
// what the window shows. An action passes it on each trigger; a command that
// starts without an action of its own, a drop of files or a zoom by the
// wheel, calls it first. The list is what a window offers and what its tests
// walk, so a command made without an id stands out. An id names one command
// of a window: one named with an id that another command of the same window
// (or, outside any window, of the same topmost owner) holds already is
// reported as an error, and a lookup of a repeated id finds nothing; a
// dialog is a window of its own. While a text field has the focus, the keys
// it uses for its text are no shortcuts (TextKeysFirst).
class CommandRegistry
{
public:
    // Called by GAction's constructors and destructor.
    static void add(GAction *command);
    static void remove(GAction *command);

    // Every live command, in the order made.
    static QList<GAction *> commands();
    // The commands whose parents lead to the owner, a window say.
    static QList<GAction *> commandsOf(const QObject *owner);
    // The command of the owner with the id; null when there is none or
    // when the id is repeated.
    static GAction *command(const QObject *owner, const QString &id);
    // The ids that more than one command of a window of the owner holds,
    // sorted.
    static QStringList repeatedIds(const QObject *owner);
    // Called by GAction when its id is set: reports a repeat.
    static void named(GAction *command);

    // The gate of every command: ends the open edit of the focused field.
    static void start();
};
