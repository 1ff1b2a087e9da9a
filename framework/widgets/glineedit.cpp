/*
 * Carries text between a line edit and a bound string property. slotChanged is the way to the
 * property: the base class handles the text first, and only a valid result is written and
 * announced.
 */
#include "glineedit.h"

namespace {
// Wide enough for any layout, narrower than Qt's limit.
constexpr int maximumEditWidth = 160000;
} // namespace

GLineEdit::GLineEdit(QWidget *parent) : GPluggableValidatingLineEdit(parent)
{
    setMaximumWidth(maximumEditWidth);
}

void GLineEdit::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<QString>(object, propertyName, this, "updateText(QString)", storeOnly);
}

void GLineEdit::revalidate()
{
    slotChanged(text());
}

void GLineEdit::updateText(const QString &newText)
{
    if (writing)
        return;
    if (text() != newText)
        setText(newText);
    slotChanged(text());
}

void GLineEdit::slotChanged(const QString &t)
{
    GValidatingLineEdit::slotChanged(t);
    if (!isValid())
        return;
    writing = true;
    writeBoundProperty(QVariant(t));
    // Cleared before the signal, so a slot of stringValueChanged can still change the text through
    // updateText.
    writing = false;
    Q_EMIT stringValueChanged(text());
}
