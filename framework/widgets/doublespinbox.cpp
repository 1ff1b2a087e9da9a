#include "doublespinbox.h"

#include "widgetutils.h"

#include <QEvent>

DoubleSpinBox::DoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    installWheelEater(this);
    installShortcutOverrideEater(this);
}

bool DoubleSpinBox::event(QEvent *event)
{
    const bool result = QAbstractSpinBox::event(event);
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && text() != lastText) {
        lastText = text();
        if (!lastText.isEmpty())
            Q_EMIT textChanged(lastText);
    }
    return result;
}

void DoubleSpinBox::clear()
{
    lastText.clear();
    QAbstractSpinBox::clear();
}

void DoubleSpinBox::setValueSilently(double value)
{
    if (!text().isEmpty() && this->value() == value)
        return;
    setValue(value);
    lastText = text();
}
