#include "genericlineedit.h"

#include "dropendsedit.h"
#include "parametertextcheck.h"

#include <QSignalBlocker>

GenericLineEdit::GenericLineEdit(QWidget *parent, QWidget *label, GenericParameter *parameter)
    : GLineEdit(parent), GenericParameterHelper(label, parameter)
{
    // Past Qt's 32,767, which would cut a longer value at its first edit.
    setMaxLength(ParameterTextCheck::fieldLength());
    // The check makes the value of each text as the field first validates
    // it, so that a refused value shows in red before anything is written.
    addCallback(new ParameterTextCheck(
        [this](const QString &text) { return m_text.typed(text, cursorPosition()); }));
    setEnabled(false);
    connect(this, &GLineEdit::stringValueChanged, this, &GenericLineEdit::updateValue);
    connect(this, &QLineEdit::editingFinished, this, &GenericLineEdit::finishEdit);
    new DropEndsEdit(this, [this] { finishEdit(); });
}

void GenericLineEdit::setDataProvider(GenericDataProvider *provider)
{
    bind(this, provider);
    if (!provider)
        return;
    const QSignalBlocker blocker(this);
    // The same text is left alone, so that a refresh while typing keeps the cursor.
    const QString value = boundValue().toString();
    if (value != m_text.value())
        m_text.hold(value);
    if (text() != m_text.shown())
        setText(m_text.shown());
    // The validation look follows the blocked text signal otherwise.
    revalidate();
    markShown(this);
}

void GenericLineEdit::finishEdit()
{
    finishTypedEdit(this);
    m_text.markShown();
}

void GenericLineEdit::updateValue(const QString &text)
{
    // A line edit has no steps of its own: its changes are all typed.
    writeText(this, QVariant(m_text.typed(text, cursorPosition())), true);
}
