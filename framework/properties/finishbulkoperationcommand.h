#pragma once

#include <QUndoCommand>

// The last child of a bulk macro: closes the change manager's batch on redo
// and opens it on undo, the mirror of StartBulkOperationCommand.
class FinishBulkOperationCommand : public QUndoCommand
{
public:
    FinishBulkOperationCommand();
    ~FinishBulkOperationCommand() override;

    void undo() override;
    void redo() override;
};
