#pragma once

#include "genericparameterhelper.h"
#include "gspinboxint.h"

// The editor of "int" and "uint16" parameters, within the definition's
// range, else the type's; writes an int.
class GenericSpinBox : public GSpinBoxInt, public GenericParameterHelper
{
    Q_OBJECT

public:
    GenericSpinBox(QWidget *parent, QWidget *label, GenericParameter *parameter);

    void setDataProvider(GenericDataProvider *provider) override;

protected Q_SLOTS:
    void updateValue(int value);
};
