#pragma once

#include <QCoreApplication>
#include <QUndoCommand>

class Element;
class ElementListModel;

// Takes a body out of the document ("delete body"); undo puts it back in the
// row it left, so the saved and published order is as before. The command holds the body, and deletes it with itself, only
// while it has really taken it out: deleting a body that is no longer in
// the document changes nothing and holds nothing.
class UndoDeleteElement : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(UndoDeleteElement)

public:
    UndoDeleteElement(ElementListModel *model, Element *element);
    ~UndoDeleteElement() override;

    void undo() override;
    void redo() override;

private:
    ElementListModel *m_model;
    Element *m_element;
    bool m_holdsElement = false;
    int m_row = 0;
};
