#pragma once

#include <QUndoCommand>

// The part of every generic undo command that does not depend on its types:
// the merge id and whether the command counts as a change of the document.
// A command that does not is transparent to GUndoStack's clean test.
class GenericUndoCommandBase : public QUndoCommand
{
public:
    GenericUndoCommandBase(const QString &text, QUndoCommand *parent, int id,
                           bool modifiesDocument);
    ~GenericUndoCommandBase() override;

    int id() const override { return m_id; }
    bool modifiesDocument() const { return m_modifiesDocument; }

private:
    int m_id;
    bool m_modifiesDocument;
};
