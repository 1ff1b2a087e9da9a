#pragma once

#include <QString>
#include <QUndoCommand>

class Element;
class ElementListModel;

// Appends a body as the last row ("Add file", "clone body"). While undone, or
// before its first redo, the command holds the body and deletes it with
// itself. A body that is in a document already is neither added nor held.
class UndoAddElement : public QUndoCommand
{
public:
    UndoAddElement(const QString &text, ElementListModel *model, Element *element);
    ~UndoAddElement() override;

    void undo() override;
    void redo() override;

private:
    ElementListModel *m_model;
    Element *m_element;
    bool m_holdsElement = true;
    bool m_added = false;
};
