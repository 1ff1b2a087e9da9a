/*
 * Passes ownership of one body back and forth: redo gives it to the model, undo takes it back, and
 * the destructor deletes it only while the command holds it.
 */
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
    // See UndoDeleteElement for the row check.
    if (m_holdsElement && !m_element->QStandardItem::model())
        delete m_element;
}

void UndoAddElement::undo()
{
    if (!m_added)
        return;
    m_model->takeElement(m_element);
    m_added = false;
    m_holdsElement = true;
}

void UndoAddElement::redo()
{
    // Cleared before the check, so a body already in a model stays that model's to delete.
    m_holdsElement = false;
    if (m_element->QStandardItem::model())
        return;
    m_model->appendRow(m_element);
    m_added = true;
    m_element->valueChanged();
}
