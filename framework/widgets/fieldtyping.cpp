/*
 * Marks the field whose typed change is being applied; a nested scope restores the mark it found,
 * so scopes must end in the reverse of their order of creation.
 */
#include "fieldtyping.h"

#include <QLineEdit>

FieldTyping::Applying::Applying(FieldTyping &typing, const QWidget *field)
    : m_typing(typing), m_before(typing.m_applying)
{
    m_typing.m_applying = field;
}

FieldTyping::Applying::~Applying()
{
    m_typing.m_applying = m_before;
}

bool FieldTyping::keepsText(const QWidget *field, bool editOpen) const
{
    return field == m_applying || (editOpen && field->hasFocus());
}

bool FieldTyping::isTyped(const QLineEdit *edit)
{
    return edit->isModified() || edit->isRedoAvailable();
}
