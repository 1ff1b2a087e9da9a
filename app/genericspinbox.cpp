/*
 * Binds an int spin box to one parameter of a data provider. setDataProvider loads the value with
 * signals blocked, so that loading is not taken for an edit; later changes reach updateValue,
 * which tells writeText whether they were typed.
 */
#include "genericspinbox.h"

#include "parameterbounds.h"

#include <QLineEdit>
#include <QSignalBlocker>

GenericSpinBox::GenericSpinBox(QWidget *parent, QWidget *label, GenericParameter *parameter)
    : GSpinBoxInt(parent), GenericParameterHelper(label, parameter)
{
    const ParameterBounds bounds = ParameterBounds::of(*parameter);
    setRange(int(bounds.lowest()), int(bounds.highest()));
    setAlignment(Qt::AlignRight);
    setEnabled(false);
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this, &GenericSpinBox::updateValue);
    connect(this, &QAbstractSpinBox::editingFinished, this,
            [this] { finishTypedEdit(lineEdit()); });
}

void GenericSpinBox::setDataProvider(GenericDataProvider *provider)
{
    bind(this, provider);
    // Without a provider there is no value to load.
    if (!provider)
        return;
    const QSignalBlocker blocker(this);
    setValue(boundValue().toInt());
    markShown(lineEdit());
}

void GenericSpinBox::updateValue(int value)
{
    writeText(lineEdit(), QVariant(value), FieldTyping::isTyped(lineEdit()));
}
