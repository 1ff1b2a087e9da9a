/*
 * Keeps an editable text and an unsigned number in step. setValue picks the matching item and then
 * writes the text, while emitValueChanged reads the text back as a number.
 */
#include "guintcombobox.h"

GUIntComboBox::GUIntComboBox(QWidget *parent) : GComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void GUIntComboBox::setAllowEmpty(bool allow, uint emptyValue)
{
    GComboBox::setAllowEmpty(allow);
    this->emptyValue = emptyValue;
}

uint GUIntComboBox::value() const
{
    return currentText().toUInt(nullptr, 10);
}

void GUIntComboBox::setValue(uint value)
{
    if (this->value() == value)
        return;
    // The index is -1 when no item carries the number, which leaves no item selected.
    const int index = findData(QVariant(value));
    if (index != currentIndex())
        setCurrentIndex(index);
    if (value == lastValue)
        return;
    lastValue = value;
    // Written after the index, since choosing an item puts that item's text in the field.
    setEditText(value == emptyValue && allowEmpty() ? QString() : QString::number(value));
    Q_EMIT valueChanged(value);
}

GValidationStateList GUIntComboBox::validate(const QString &text)
{
    return validateNumber<uint>(
        text, [](const QString &number, bool *ok) { return number.toUInt(ok, 10); }, *this,
        tr("Value must be a positive integer number"));
}

void GUIntComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    const QString text = currentText();
    // With 99 as the empty value, blank text announces 99, where value() alone would give 0.
    Q_EMIT valueChanged(allowEmpty() && text.trimmed().isEmpty() ? emptyValue : value());
}
