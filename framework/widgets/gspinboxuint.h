#pragma once

#include "gspinbox.h"

// A GSpinBox over 0 .. 2^31 - 1 bound to an unsigned property. A larger
// property value shows as 2147483647; only the user's changes are written
// back, so a value shown from the property never overwrites it.
class GSpinBoxUInt : public GSpinBox
{
    Q_OBJECT

public:
    explicit GSpinBoxUInt(QWidget *parent);

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

protected Q_SLOTS:
    void updateProperty(int value);
    void setUnsignedValue(uint value);

private:
    bool showingProperty = false;
};
