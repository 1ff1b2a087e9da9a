#pragma once

#include "gpropertywidget.h"

#include <QSlider>

// A slider bound to an unsigned property. A property value the slider cannot
// hold (above its maximum or 2^31 - 1) shows clamped but is never written
// back; only the user's moves are. Ignores the mouse wheel.
class GSliderUInt : public QSlider, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GSliderUInt(QWidget *parent);

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

protected Q_SLOTS:
    void updateProperty(int value);
    void setUnsignedValue(uint value);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool showingProperty = false;
};
