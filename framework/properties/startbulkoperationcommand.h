#pragma once

#include <QUndoCommand>

// The first child of a bulk macro: opens the change manager's batch on redo
// and closes it on undo, so observers of the changes in between hear once.
class StartBulkOperationCommand : public QUndoCommand
{
public:
    StartBulkOperationCommand();
    ~StartBulkOperationCommand() override;

    void undo() override;
    void redo() override;
};
