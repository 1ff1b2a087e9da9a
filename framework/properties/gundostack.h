#pragma once

#include <QUndoStack>

// The undo stack of a project. Its clean test passes over transparent
// generic commands (those that do not modify the document), so a stack whose
// only changes since the clean state are transparent still counts as clean.
class GUndoStack : public QUndoStack
{
public:
    GUndoStack();
    ~GUndoStack() override;

    bool isCleanIgnoringTransparent() const;
    // The done commands, numbered from 0, and the clean index, as warnings of
    // the channel "GUndoStack"; undone commands are not listed.
    void dumpToLog() const;

    // The stack's own operations, unchanged.
    void beginMacro(const QString &text) { QUndoStack::beginMacro(text); }
    void endMacro() { QUndoStack::endMacro(); }
    void push(QUndoCommand *command) { QUndoStack::push(command); }
};
