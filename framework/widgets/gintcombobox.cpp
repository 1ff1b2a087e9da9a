/*
 * Treats the editable text of a combo box as the only store of an int: value() parses it,
 * setValue() rewrites it, and no separate number is kept. Blank text stands for emptyValue when
 * read.
 */
#include "gintcombobox.h"

namespace {
// The text read as a base-10 int, 0 when it is not one.
int textAsInt(const QString &text)
{
    return text.toInt(nullptr, 10);
}
} // namespace

GIntComboBox::GIntComboBox(QWidget *parent) : GComboBox(parent)
{
    setEditable(true);
    // Otherwise pressing Return would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
}

int GIntComboBox::value() const
{
    const QString text = currentText();
    return text.trimmed().isEmpty() ? emptyValue : textAsInt(text);
}

void GIntComboBox::setAllowEmpty(bool allow, int emptyValue)
{
    GComboBox::setAllowEmpty(allow);
    this->emptyValue = emptyValue;
    // Read after emptyValue has changed, so a blank text already yields the new empty value.
    const int current = value();
    setValue(current);
    // With an empty value of 0, the text "0" already reads as that value and setValue leaves it,
    // so it is cleared here.
    if (allow && current == emptyValue)
        clearEditText();
}

void GIntComboBox::setValue(int value)
{
    const QString text = currentText();
    if (text.isEmpty() && allowEmpty() && value == emptyValue)
        return;
    if (!text.isEmpty() && textAsInt(text) == value)
        return;
    setEditText(value == emptyValue && allowEmpty() ? QString() : QString::number(value));
    Q_EMIT valueChanged(value);
}

GValidationStateList GIntComboBox::validate(const QString &text)
{
    return validateNumber<int>(
        text, [](const QString &number, bool *ok) { return number.toInt(ok, 10); }, *this,
        tr("Value must be an integer number"));
}

void GIntComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    const QString text = currentText();
    Q_EMIT valueChanged(allowEmpty() && text.trimmed().isEmpty() ? emptyValue : textAsInt(text));
}
