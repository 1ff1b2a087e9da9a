#include "bulkoperationscope.h"

#include "error.h"
#include "finishbulkoperationcommand.h"
#include "startbulkoperationcommand.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace {

// A macro opened at the top level is the stack's last command and still
// empty; inside another macro the last command is the outermost open macro,
// which now holds at least the new one.
bool openedInsideAnotherMacro(const QUndoStack *stack)
{
    const QUndoCommand *last = stack->command(stack->count() - 1);
    return last && last->childCount() > 0;
}

} // namespace

BulkOperationScope::BulkOperationScope(QUndoStack *stack, const QString &text, bool bulk)
    : m_stack(stack), m_bulk(bulk)
{
    m_stack->beginMacro(text);
    m_nested = openedInsideAnotherMacro(m_stack);
    if (m_bulk)
        m_stack->push(new StartBulkOperationCommand);
}

BulkOperationScope::~BulkOperationScope()
{
    if (m_bulk)
        m_stack->push(new FinishBulkOperationCommand);
    m_stack->endMacro();
    if (!m_cancelled && !m_discardIfEmpty)
        return;

    const int emptyChildCount = m_bulk ? 2 : 0;
    const QUndoCommand *macro = m_stack->command(m_stack->count() - 1);
    if (!m_cancelled && macro->childCount() != emptyChildCount)
        return;

    m_stack->undo();
    // Pushing drops the undone macro above the index; an obsolete command is
    // then discarded without running.
    auto *nothing = new QUndoCommand(QStringLiteral("nothing"));
    nothing->setObsolete(true);
    m_stack->push(nothing);
}

QSharedPointer<BulkOperationScope> BulkOperationScope::create(QUndoStack *stack,
                                                              const QString &text, bool bulk)
{
    return QSharedPointer<BulkOperationScope>(new BulkOperationScope(stack, text, bulk));
}

void BulkOperationScope::discardIfEmpty()
{
    refuseWhenNested("discardIfEmpty");
    m_discardIfEmpty = true;
}

void BulkOperationScope::cancel()
{
    refuseWhenNested("cancel");
    m_cancelled = true;
}

void BulkOperationScope::refuseWhenNested(const char *operation) const
{
    if (!m_nested)
        return;
    throw Error(QCoreApplication::translate("BulkOperationScope",
                                            "%1() of a bulk operation nested in another open undo "
                                            "macro is not possible: the enclosing macro keeps its "
                                            "changes")
                    .arg(QLatin1String(operation)),
                QString(), -1);
}
