#pragma once

#include <QList>
#include <QString>
#include <QUndoCommand>

class Element;
class Fixture;

// Replaces a body's whole fixture list ("add fixture", "delete fixture").
// The fixtures that the current state keeps out of the body (the removed ones
// while done, the added ones while undone) live in this command and are
// deleted with it. The decision rests on the command's own state alone: the
// body may already be gone when the stack deletes its commands.
class UndoFixtureListChange : public QUndoCommand
{
public:
    // Built after the body changed its list, so the command starts done.
    UndoFixtureListChange(const QString &text, Element *element, const QList<Fixture *> &before,
                          const QList<Fixture *> &after);
    ~UndoFixtureListChange() override;

    void undo() override;
    void redo() override;

private:
    Element *m_element;
    QList<Fixture *> m_before;
    QList<Fixture *> m_after;
    bool m_done = true;
};
