#pragma once

#include "gspinbox.h"

// A GSpinBox over the full int range bound to an int property: it shows the
// property and writes every value change there.
class GSpinBoxInt : public GSpinBox
{
    Q_OBJECT

public:
    explicit GSpinBoxInt(QWidget *parent);

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

protected Q_SLOTS:
    void updateProperty(int value);
};
