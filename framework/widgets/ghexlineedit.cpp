/*
 * Checks hexadecimal text and passes it to the bound property in normalized form. slotChanged lets
 * the base class handle the new text first and then, only if the edit is valid, writes and
 * announces the trimmed lower-case value. The updating flag spans all of this, and setValue
 * respects it.
 */
#include "ghexlineedit.h"

namespace {
constexpr int minimumEditWidth = 200;
} // namespace

GHexLineEdit::GHexLineEdit(QWidget *parent)
    : GPluggableValidatingLineEdit(parent), pattern(QStringLiteral("^[0-9a-fA-F]+$"))
{
    setMinimumWidth(minimumEditWidth);
}

void GHexLineEdit::setMinimumLength(int length)
{
    minimumLength = length;
}

void GHexLineEdit::setMaximumLength(int length)
{
    maximumLength = length;
}

QString GHexLineEdit::normalizedText() const
{
    return text().trimmed().toLower();
}

GValidationStateList GHexLineEdit::validate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text yields no issues at all: neither the digits, the limits nor the base class's
    // checks apply to it.
    if (trimmed.isEmpty())
        return GValidationStateList();

    GValidationStateList issues;
    // Does not return, so a wrong character and a wrong length can be reported together.
    if (!pattern.match(text).hasMatch())
        issues.append(makeValidationError(
            tr("Not a valid hexadecimal value. Allowed characters are 0-9 a-f.")));

    const int length = trimmed.length();
    // Equal limits get their own wording: with both at 40, a text of 38 characters is told that it
    // must have 40, not that 40 is the minimum.
    if (minimumLength == maximumLength && length != minimumLength) {
        issues.append(
            makeValidationError(tr("The value must consist of %1 hex characters (currently: %2)")
                                    .arg(minimumLength)
                                    .arg(length)));
        return issues;
    }
    if (length < minimumLength) {
        issues.append(makeValidationError(tr("Minimum length: %1 hex characters (currently: %2)")
                                              .arg(minimumLength)
                                              .arg(length)));
        return issues;
    }
    if (length > maximumLength) {
        // Worded as the translations have it, closing parenthesis missing.
        issues.append(makeValidationError(
            tr("Maximum length: %1 hex characters (currently: %2").arg(maximumLength).arg(length)));
        return issues;
    }
    // Reached only when the length fits, but possibly with a pattern issue already in the list.
    issues.append(GPluggableValidatingLineEdit::validate(text));
    return issues;
}

void GHexLineEdit::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<QString>(object, propertyName, this, "setValue(QString)", storeOnly);
}

void GHexLineEdit::setValue(const QString &value)
{
    // Without this check, typing "AB" would write "ab" to the property, and its notify signal
    // would replace the typed text.
    if (!updating)
        setText(value);
}

void GHexLineEdit::slotChanged(const QString &t)
{
    updating = true;
    GValidatingLineEdit::slotChanged(t);
    if (isValid()) {
        writeBoundProperty(QVariant(normalizedText()));
        Q_EMIT stringValueChanged(normalizedText());
    }
    updating = false;
}
