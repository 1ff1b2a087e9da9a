#pragma once

#include "gdoublespinbox.h"
#include "genericparameterhelper.h"

// The editor of "uint" parameters: whole numbers up to 4294967295, which an
// int spin box cannot hold, written in the type of the definition's default.
class GenericUnsignedSpinBox : public GDoubleSpinBox, public GenericParameterHelper
{
    Q_OBJECT

public:
    GenericUnsignedSpinBox(QWidget *parent, QWidget *label, GenericParameter *parameter);

    void setDataProvider(GenericDataProvider *provider) override;
    QValidator::State validate(QString &input, int &pos) const override;

protected Q_SLOTS:
    void updateValue(double value);
};
