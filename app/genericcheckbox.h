#pragma once

#include "gcheckbox.h"
#include "genericparameterhelper.h"
#include "gpopupicon.h" // the check box header uses it inline

// The editor of "bool" parameters; writes a bool.
class GenericCheckBox : public GCheckBox, public GenericParameterHelper
{
    Q_OBJECT

public:
    GenericCheckBox(QWidget *parent, QWidget *label, GenericParameter *parameter);

    void setDataProvider(GenericDataProvider *provider) override;

protected Q_SLOTS:
    void updateValue(bool checked);
};
