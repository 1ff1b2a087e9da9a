/*
 * Fits an unsigned property to a signed spin box by clamping what comes in and holding back the
 * change signal this causes.
 */
#include "gspinboxuint.h"

#include <limits>

GSpinBoxUInt::GSpinBoxUInt(QWidget *parent) : GSpinBox(parent)
{
    setRange(0, std::numeric_limits<int>::max());
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &GSpinBoxUInt::updateProperty);
}

void GSpinBoxUInt::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<uint>(object, propertyName, this, "setUnsignedValue(uint)", storeOnly);
}

void GSpinBoxUInt::updateProperty(int value)
{
    if (!showingProperty)
        writeBoundProperty(QVariant(value));
}

void GSpinBoxUInt::setUnsignedValue(uint value)
{
    // setValue emits valueChanged before it returns, so the flag need cover just that call.
    showingProperty = true;
    // Clamped before the cast: 3000000000 becomes 2147483647, not a negative number.
    setValue(int(qMin(value, uint(std::numeric_limits<int>::max()))));
    showingProperty = false;
}
