/*
 * Edits an unsigned parameter through a double spin box without decimals, since a double holds
 * every 32-bit unsigned value exactly. A loaded value is widened to double with signals blocked;
 * an edited one goes back through quint32 and withStoredType to writeText.
 */
#include "genericunsignedspinbox.h"

#include "genericdoublespinbox.h"
#include "genericparameter.h"
#include "parameterbounds.h"

#include <QLineEdit>
#include <QSignalBlocker>

GenericUnsignedSpinBox::GenericUnsignedSpinBox(QWidget *parent, QWidget *label,
                                               GenericParameter *parameter)
    : GDoubleSpinBox(parent), GenericParameterHelper(label, parameter)
{
    const ParameterBounds bounds = ParameterBounds::of(*parameter);
    setDecimals(0);
    setRange(bounds.lowest(), bounds.highest());
    setSingleStep(1);
    setEnabled(false);
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &GenericUnsignedSpinBox::updateValue);
    connect(this, &QAbstractSpinBox::editingFinished, this,
            [this] { finishTypedEdit(lineEdit()); });
}

void GenericUnsignedSpinBox::setDataProvider(GenericDataProvider *provider)
{
    bind(this, provider);
    if (!provider)
        return;
    const QSignalBlocker blocker(this);
    setDoubleSpinBoxValue(this, double(boundValue().toUInt()));
    markShown(lineEdit());
}

QValidator::State GenericUnsignedSpinBox::validate(QString &input, int &) const
{
    return GenericDoubleSpinBox::validateNumber(*this, input);
}

void GenericUnsignedSpinBox::updateValue(double value)
{
    // The cast to quint32 needs a value from 0 to 4294967295, so the range set in the constructor
    // must stay within that.
    writeText(lineEdit(), withStoredType(*parameter(), QVariant(quint32(value))),
              FieldTyping::isTyped(lineEdit()));
}
