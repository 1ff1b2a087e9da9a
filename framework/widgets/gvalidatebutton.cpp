/*
 * Defers the subclass's exec through a zero-delay timer, which drops the call if the button is
 * deleted first.
 */
#include "gvalidatebutton.h"

#include <QTimer>

GValidateButton::GValidateButton(const QString &text) : m_text(text) { }

void GValidateButton::triggerExecution()
{
    QTimer::singleShot(0, this, &GValidateButton::exec);
}
