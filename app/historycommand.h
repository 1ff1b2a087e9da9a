#pragma once

#include "gaction.h"

class QUndoStack;

// Undo or Redo over a document's undo stack, a command of the window, so
// that it starts as every command does, by ending the open edit: the edit is
// then the step an undo takes back. Enabled while the stack can take the
// step, and named after the command with the step's text shown as typed,
// "&" included. The parent owns it; give the stack's owner, so that it ends
// with the stack.
class HistoryCommand : public GAction
{
    Q_OBJECT

public:
    enum Direction { Undo, Redo };

    HistoryCommand(Direction direction, QUndoStack *stack, QObject *parent);

private:
    void name(const QString &stepText);

    QString m_verb;
};
