/*
 * Carries an unsigned number between a bound property and a signed slider, with a flag that keeps
 * values arriving from the property from being written back.
 */
#include "gslideruint.h"

#include <QWheelEvent>

#include <limits>

GSliderUInt::GSliderUInt(QWidget *parent) : QSlider(parent)
{
    connect(this, &QSlider::valueChanged, this, &GSliderUInt::updateProperty);
}

void GSliderUInt::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<uint>(object, propertyName, this, "setUnsignedValue(uint)", storeOnly);
}

void GSliderUInt::updateProperty(int value)
{
    if (!showingProperty)
        writeBoundProperty(QVariant(value));
}

void GSliderUInt::setUnsignedValue(uint value)
{
    // Widening both sides keeps 4294967295 from comparing equal to a slider value of -1.
    if (qint64(value) == qint64(this->value()))
        return;
    showingProperty = true;
    setValue(int(qMin(value, uint(std::numeric_limits<int>::max()))));
    showingProperty = false;
}

void GSliderUInt::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
