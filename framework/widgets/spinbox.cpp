/*
 * Each event goes through QSpinBox first, so the text compared afterwards, and sent with
 * textChanged, already contains what the key or click did.
 */
#include "spinbox.h"

#include "widgetutils.h"

SpinBox::SpinBox(QWidget *parent) : QSpinBox(parent)
{
    setLocale(QLocale::c());
    installWheelEater(this);
    installShortcutOverrideEater(this);
}

bool SpinBox::event(QEvent *event)
{
    const bool result = QSpinBox::event(event);
    if (reporter.takeChangedText(event, text()))
        Q_EMIT textChanged(text());
    return result;
}

void SpinBox::clear()
{
    // Once forgotten, the same text typed again counts as a change.
    reporter.forget();
    QAbstractSpinBox::clear();
}

void SpinBox::setValueSilently(int value)
{
    reporter.setValueSilently(this, value);
}
