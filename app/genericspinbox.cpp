#include "genericspinbox.h"

#include "parameterrange.h"

#include <QSignalBlocker>

GenericSpinBox::GenericSpinBox(QWidget *parent, QWidget *label, GenericParameter *parameter)
    : GSpinBoxInt(parent), GenericParameterHelper(label, parameter)
{
    const ParameterRange range = ParameterRange::of(*parameter);
    setRange(int(range.minimum), int(range.maximum));
    setAlignment(Qt::AlignRight);
    setEnabled(false);
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this, &GenericSpinBox::updateValue);
}

void GenericSpinBox::setDataProvider(GenericDataProvider *provider)
{
    bind(this, provider);
    if (!provider)
        return;
    const QSignalBlocker blocker(this);
    setValue(boundValue().toInt());
}

void GenericSpinBox::updateValue(int value)
{
    writeValue(QVariant(value));
}
