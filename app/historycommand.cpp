/*
 * Mirrors one direction of a QUndoStack in an action: the constructor reads the stack's present
 * state, then follows its signals for the enabled state and the text, and triggering the action
 * calls the stack's undo or redo.
 */
#include "historycommand.h"

#include "plaintext.h"

#include <QUndoStack>

HistoryCommand::HistoryCommand(Direction direction, QUndoStack *stack, QObject *parent)
    : GAction(parent)
{
    const bool undo = direction == Undo;
    setObjectName(undo ? QStringLiteral("Edit.Undo") : QStringLiteral("Edit.Redo"));
    m_verb = undo ? tr("Undo") : tr("Redo");
    setShortcuts(undo ? QKeySequence::Undo : QKeySequence::Redo);
    setEnabled(undo ? stack->canUndo() : stack->canRedo());
    name(undo ? stack->undoText() : stack->redoText());
    connect(stack, undo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, this,
            &QAction::setEnabled);
    connect(stack, undo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, this,
            &HistoryCommand::name);
    connect(this, &QAction::triggered, stack, undo ? &QUndoStack::undo : &QUndoStack::redo);
}

void HistoryCommand::name(const QString &stepText)
{
    // An empty step text leaves the bare verb, without a trailing space.
    setText(stepText.isEmpty() ? m_verb : m_verb + QLatin1Char(' ') + plainActionText(stepText));
}
