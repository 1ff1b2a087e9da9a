/*
 * Keeps a double spin box in the C locale, so its decimal sign is a point whatever the system's
 * language, and lets the base handle an event before asking whether the text changed.
 */
#include "doublespinbox.h"

#include "widgetutils.h"

DoubleSpinBox::DoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    installWheelEater(this);
    installShortcutOverrideEater(this);
}

bool DoubleSpinBox::event(QEvent *event)
{
    const bool result = QAbstractSpinBox::event(event);
    if (reporter.takeChangedText(event, text()))
        Q_EMIT textChanged(text());
    return result;
}

void DoubleSpinBox::clear()
{
    reporter.forget();
    QAbstractSpinBox::clear();
}

void DoubleSpinBox::setValueSilently(double value)
{
    reporter.setValueSilently(this, value);
}
