/*
 * Carries a double between preset items, the edit text and a bound property, with the text as the
 * common route. Picking an item only rewrites the text; the base class reacts to that change,
 * validates it and calls emitValueChanged, which parses the text again, writes the property and
 * signals.
 */
#include "gdoublecombobox.h"

#include <cmath>

namespace {
// Six significant digits, as the items show them.
QString numberText(double value)
{
    // 0.25 gives "0.25", and 1234567 gives "1.23457e+06".
    return QString::number(value, 'g', 6);
}

// QString::toDouble reads "nan" and "inf"; neither is a value a box may hold.
double finiteNumber(const QString &text, bool *ok)
{
    // ok must not be null, as it is read right after the conversion.
    const double value = text.toDouble(ok);
    if (*ok && !std::isfinite(value))
        *ok = false;
    return value;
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
    const double shown = currentText().toDouble();
    if (shown == value || (std::isnan(shown) && std::isnan(value)))
        return;
    const int index = findData(QVariant(value));
    if (index < 0) {
        // Dropping the current item also empties the edit text, so the number has to be set
        // afterwards.
        setCurrentIndex(-1);
        setEditText(numberText(value));
    } else if (index != currentIndex()) {
        setCurrentIndex(index);
    }
}

void GDoubleComboBox::indexChanged(int index)
{
    const QVariant data = itemData(index);
    // No current item (index -1) has no data, so a freely typed number is left standing.
    if (data.isValid())
        setEditText(numberText(data.toDouble()));
}

GValidationStateList GDoubleComboBox::validate(const QString &text)
{
    return validateNumber<double>(text, finiteNumber, *this,
                                  tr("Value must be an floating point number"));
}

void GDoubleComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    double value = emptyValue;
    const QString text = currentText();
    if (!(text.trimmed().isEmpty() && allowEmpty())) {
        bool isNumber = false;
        value = finiteNumber(text, &isNumber);
        // A blank text in mixed state passes validation without being a number; nothing is written
        // for it.
        if (!isNumber)
            return;
    }
    if (isEnabled())
        writeBoundProperty(QVariant(value));
    Q_EMIT valueChanged(value);
}
