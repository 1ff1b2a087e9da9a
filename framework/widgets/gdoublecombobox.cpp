#include "gdoublecombobox.h"

namespace {
// Six significant digits, as the items show them.
QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}
} // namespace

GDoubleComboBox::GDoubleComboBox(QWidget *parent) : GComboBox(parent) { }

void GDoubleComboBox::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<double>(object, propertyName, this, "setValue(double)", storeOnly);
}

void GDoubleComboBox::setEnabledAndReload(bool enabled)
{
    setEnabled(enabled);
    if (enabled && boundObject())
        setValue(boundPropertyValue<double>());
}

void GDoubleComboBox::setValue(double value)
{
    if (currentText().toDouble() == value)
        return;
    const int index = findData(QVariant(value));
    if (index < 0) {
        setCurrentIndex(-1);
        setEditText(numberText(value));
    } else if (index != currentIndex()) {
        setCurrentIndex(index);
    }
}

void GDoubleComboBox::indexChanged(int index)
{
    const QVariant data = itemData(index);
    if (data.isValid())
        setEditText(numberText(data.toDouble()));
}

GValidationStateList GDoubleComboBox::validate(const QString &text)
{
    return validateNumber<double>(
        text, [](const QString &number, bool *ok) { return number.toDouble(ok); }, *this,
        tr("Value must be an floating point number"));
}

void GDoubleComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    double value = emptyValue;
    const QString text = currentText();
    if (!(text.trimmed().isEmpty() && allowEmpty())) {
        bool isNumber = false;
        value = text.toDouble(&isNumber);
        if (!isNumber)
            return;
    }
    if (isEnabled())
        writeBoundProperty(QVariant(value));
    Q_EMIT valueChanged(value);
}
