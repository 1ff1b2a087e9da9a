#pragma once

#include <QSharedPointer>
#include <QString>

class QUndoStack;

// Groups the changes made while it lives into one undo macro; with bulk it
// also holds the change manager's notifications back until the group ends,
// on undo and redo too. The macro is closed by the destructor, also while an
// exception unwinds, so the batch depth always returns to where it was.
//
// Throwing the macro away (cancel, discardIfEmpty) works only for a scope
// opened outside any other macro: Qt cannot take a finished macro back out
// of one that is still open, so these calls raise Error on a nested scope
// and its changes stay part of the enclosing macro.
class BulkOperationScope
{
public:
    BulkOperationScope(QUndoStack *stack, const QString &text, bool bulk);
    ~BulkOperationScope();

    BulkOperationScope(const BulkOperationScope &) = delete;
    BulkOperationScope &operator=(const BulkOperationScope &) = delete;

    // Finished like the destructor when the last pointer goes.
    static QSharedPointer<BulkOperationScope> create(QUndoStack *stack, const QString &text,
                                                     bool bulk);

    // The macro is thrown away at the end when it recorded no change.
    void discardIfEmpty();
    // The macro is undone and thrown away at the end.
    void cancel();

    bool isNested() const { return m_nested; }

private:
    void refuseWhenNested(const char *operation) const;

    QUndoStack *m_stack;
    bool m_bulk;
    bool m_discardIfEmpty = false;
    bool m_cancelled = false;
    bool m_nested;
};
