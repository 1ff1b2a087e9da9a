#include "undodeleteelement.h"

#include "element.h"
#include "elementlistmodel.h"

UndoDeleteElement::UndoDeleteElement(ElementListModel *model, Element *element)
    : m_model(model), m_element(element)
{
    setText(tr("delete body"));
}

UndoDeleteElement::~UndoDeleteElement()
{
    // The row check guards against a body that found its way back into a
    // document by other means.
    if (m_holdsElement && !m_element->QStandardItem::model())
        delete m_element;
}

void UndoDeleteElement::undo()
{
    if (!m_holdsElement)
        return;
    // Rows taken out after this one may not all be back yet.
    m_model->insertRow(qMin(m_row, m_model->rowCount()), m_element);
    m_holdsElement = false;
    m_element->valueChanged();
}

void UndoDeleteElement::redo()
{
    m_holdsElement = m_element->QStandardItem::model() == m_model;
    if (m_holdsElement)
        m_row = m_element->row();
    m_model->takeElement(m_element);
}
