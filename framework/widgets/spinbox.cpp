#include "spinbox.h"

#include "widgetutils.h"

#include <QEvent>

SpinBox::SpinBox(QWidget *parent) : QSpinBox(parent)
{
    installWheelEater(this);
    installShortcutOverrideEater(this);
}

bool SpinBox::event(QEvent *event)
{
    const bool result = QSpinBox::event(event);
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && text() != lastText) {
        lastText = text();
        if (!lastText.isEmpty())
            Q_EMIT textChanged(lastText);
    }
    return result;
}

void SpinBox::clear()
{
    lastText.clear();
    QAbstractSpinBox::clear();
}

void SpinBox::setValueSilently(int value)
{
    if (!text().isEmpty() && this->value() == value)
        return;
    setValue(value);
    lastText = text();
}
