/*
 * Runs the plugged checks on the text, passing this line edit as their holder.
 */
#include "gpluggablevalidatinglineedit.h"

GPluggableValidatingLineEdit::GPluggableValidatingLineEdit(QWidget *parent)
    : GValidatingLineEdit(parent)
{
}

GValidationStateList GPluggableValidatingLineEdit::validate(const QString &text)
{
    return runCallbacks(this, text);
}
