/*
 * Qt undoes a macro's children in reverse, so the first child's undo() runs last, after the
 * changes it encloses.
 */
#include "startbulkoperationcommand.h"

#include "changemanager.h"

StartBulkOperationCommand::StartBulkOperationCommand()
    : QUndoCommand(QStringLiteral("start bulk operation"))
{
}

StartBulkOperationCommand::~StartBulkOperationCommand() = default;

void StartBulkOperationCommand::undo()
{
    ChangeManager::instance()->endChange();
}

void StartBulkOperationCommand::redo()
{
    ChangeManager::instance()->beginChange();
}
