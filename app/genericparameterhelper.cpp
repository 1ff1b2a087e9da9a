/*
 * Carries values between an editor and its provider, and decides which changes count as one typed
 * edit. Editors bind, show the value and call markShown, which remembers the text and value to
 * return to; writeText then compares each change with that text. Ending the edit closes the run of
 * typing and remembers anew.
 */
#include "genericparameterhelper.h"

#include "genericdataprovider.h"
#include "genericparameter.h"

#include <QLineEdit>
#include <QWidget>

GenericParameterHelper::GenericParameterHelper(QWidget *label, GenericParameter *parameter)
    : m_label(label), m_parameter(parameter)
{
}

GenericParameterHelper::~GenericParameterHelper() = default;

void GenericParameterHelper::setDataProvider(GenericDataProvider *provider)
{
    m_provider = provider;
}

void GenericParameterHelper::bind(QWidget *editor, GenericDataProvider *provider)
{
    GenericParameterHelper::setDataProvider(provider);
    editor->setEnabled(provider != nullptr);
    if (m_label)
        m_label->setEnabled(provider != nullptr);
}

QVariant GenericParameterHelper::boundValue() const
{
    // Unbound, the definition's default stands in, so callers need no null check.
    return m_provider ? m_provider->value(m_parameter->name()) : m_parameter->defaultValue();
}

void GenericParameterHelper::writeValue(const QVariant &value) const
{
    writeValue(m_parameter->name(), value);
}

void GenericParameterHelper::writeValue(const QString &key, const QVariant &value) const
{
    if (m_provider)
        m_provider->setValue(key, value);
}

void GenericParameterHelper::writeValue(const QVariant &value, bool typed)
{
    writeValue(m_parameter->name(), value, typed);
}

void GenericParameterHelper::writeValue(const QString &key, const QVariant &value, bool typed)
{
    // The number 0 marks a change outside typing; typedEdit() never gives it, so a step cannot
    // merge with typed changes.
    if (m_provider)
        m_provider->setTypedValue(key, value, typed ? typedEdit() : 0);
}

void GenericParameterHelper::finishTypedEdit(QLineEdit *edit)
{
    // Finished before markShown, which is told whether the edit is still open and may then keep
    // the old text and value.
    m_typedEdit.finish();
    markShown(edit);
}

void GenericParameterHelper::markShown(QLineEdit *edit)
{
    if (m_typing.keepsText(edit, m_typedEdit.isOpen()))
        return;
    m_shownText.shown(edit);
    m_shownValue = boundValue();
}

void GenericParameterHelper::forgetTextHistory(QLineEdit *edit)
{
    if (!m_typing.keepsText(edit, m_typedEdit.isOpen()))
        ShownText::clearHistory(edit);
}

void GenericParameterHelper::writeText(QLineEdit *edit, const QVariant &value, bool typed)
{
    // With 5 shown, typing 57 writes 57; deleting the 7 brings back the shown text, and the
    // remembered value is written under the same edit number.
    if (m_shownText.isUnchanged(edit)) {
        // Return announces the shown text as a value: nothing was typed.
        if (typed && m_typedEdit.isOpen())
            writeValue(m_shownValue, true);
        return;
    }
    writeValue(value, typed);
    // A step becomes the new starting point at once, whereas typing keeps the old one until its
    // edit ends.
    if (!typed) {
        m_shownText.shown(edit);
        m_shownValue = boundValue();
    }
}

void GenericParameterHelper::takeTypedEditBack()
{
    if (m_typedEdit.isOpen())
        writeValue(m_shownValue, true);
}

QVariant GenericParameterHelper::withStoredType(const GenericParameter &parameter,
                                                const QVariant &value)
{
    // convert() changes the variant in place even when it fails, so it works on a copy.
    QVariant converted = value;
    return converted.convert(ParameterTypeRow::of(parameter.parameterType()).stored) ? converted
                                                                                      : value;
}
