#include "undoaddelement.h"

#include "element.h"
#include "elementlistmodel.h"

UndoAddElement::UndoAddElement(const QString &text, ElementListModel *model, Element *element)
    : m_model(model), m_element(element)
{
    setText(text);
}

UndoAddElement::~UndoAddElement()
{
    // Held only while undone; see UndoDeleteElement for the row check.
    if (!m_done && !m_element->QStandardItem::model())
        delete m_element;
}

void UndoAddElement::undo()
{
    m_model->takeElement(m_element);
    m_done = false;
}

void UndoAddElement::redo()
{
    m_model->appendRow(m_element);
    m_done = true;
    m_element->valueChanged();
}
