/*
 * Closes the shared change manager's batch when pushed or redone, and opens it when undone.
 */
#include "finishbulkoperationcommand.h"

#include "changemanager.h"

FinishBulkOperationCommand::FinishBulkOperationCommand()
    : QUndoCommand(QStringLiteral("finish bulk operation"))
{
}

FinishBulkOperationCommand::~FinishBulkOperationCommand() = default;

void FinishBulkOperationCommand::undo()
{
    // A macro undoes its children in reverse, so this runs before the grouped changes are undone.
    ChangeManager::instance()->beginChange();
}

void FinishBulkOperationCommand::redo()
{
    ChangeManager::instance()->endChange();
}
