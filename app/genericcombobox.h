#pragma once

#include "gcombobox.h"
#include "genericparameterhelper.h"

// The editor of "enum" parameters: one item per value of the definition,
// showing its display name; writes the value's name.
class GenericComboBox : public GComboBox, public GenericParameterHelper
{
    Q_OBJECT

public:
    GenericComboBox(QWidget *parent, QWidget *label, GenericParameter *parameter);

    // A value that no item carries leaves the box without a current item,
    // flagged as empty.
    void setDataProvider(GenericDataProvider *provider) override;

protected Q_SLOTS:
    void updateValue();
};
