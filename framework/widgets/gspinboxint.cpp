/*
 * Hooks a spin box to a signed property in both directions, through setValue one way and
 * valueChanged the other.
 */
#include "gspinboxint.h"

#include <limits>

GSpinBoxInt::GSpinBoxInt(QWidget *parent) : GSpinBox(parent)
{
    // QSpinBox starts with 0 to 99 and would clamp other property values.
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &GSpinBoxInt::updateProperty);
}

void GSpinBoxInt::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<int>(object, propertyName, this, "setValue(int)", storeOnly);
}

void GSpinBoxInt::updateProperty(int value)
{
    writeBoundProperty(QVariant(value));
}
