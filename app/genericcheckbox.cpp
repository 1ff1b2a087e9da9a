/*
 * Shows a parameter as a check box and writes each toggle to the bound provider.
 */
#include "genericcheckbox.h"

#include <QSignalBlocker>

GenericCheckBox::GenericCheckBox(QWidget *parent, QWidget *label, GenericParameter *parameter)
    : GCheckBox(parent), GenericParameterHelper(label, parameter)
{
    setEnabled(false);
    connect(this, &QAbstractButton::toggled, this, &GenericCheckBox::updateValue);
}

void GenericCheckBox::setDataProvider(GenericDataProvider *provider)
{
    bind(this, provider);
    if (!provider)
        return;
    // Without the block, showing a differing value would emit toggled and write it back.
    const QSignalBlocker blocker(this);
    setChecked(boundValue().toBool());
}

void GenericCheckBox::updateValue(bool checked)
{
    writeValue(QVariant(checked));
}
