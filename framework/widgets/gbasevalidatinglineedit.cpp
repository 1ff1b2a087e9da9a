/*
 * Runs the subclass's validation on each change of text and turns the issues into one state, which
 * drives the text colour and the signals. Setting an initial text takes the same path, since
 * setText leads straight into slotChanged.
 */
#include "gbasevalidatinglineedit.h"

#include "lineedithelpers.h"

struct GBaseValidatingLineEdit::Private
{
    QColor errorColor = Qt::red;
    int state = Unchanged;
    GValidationStateList issues;
    QString initialText;
    bool lookDirty = true;
};

GBaseValidatingLineEdit::GBaseValidatingLineEdit(QWidget *parent)
    : QLineEdit(parent), d(new Private)
{
    connect(this, &QLineEdit::textChanged, this, &GBaseValidatingLineEdit::slotChanged,
            Qt::DirectConnection);
}

GBaseValidatingLineEdit::~GBaseValidatingLineEdit() = default;

void GBaseValidatingLineEdit::setInitialText(const QString &text, bool force)
{
    if (text == d->initialText && !force)
        return;
    // Stored before setText, because slotChanged compares the new text with it. The grey comes
    // last, as slotChanged may clear the colour. If the text was shown already, no change is
    // signalled and lookDirty stays set for the next validation.
    d->initialText = text;
    d->lookDirty = true;
    setText(text);
    setTextColor(this, Qt::gray);
}

QString GBaseValidatingLineEdit::initialText() const
{
    return d->initialText;
}

void GBaseValidatingLineEdit::setErrorColor(const QColor &color)
{
    d->errorColor = color;
}

QColor GBaseValidatingLineEdit::errorColor() const
{
    return d->errorColor;
}

int GBaseValidatingLineEdit::validState() const
{
    return d->state;
}

bool GBaseValidatingLineEdit::isValid() const
{
    return d->state == Warnings || d->state == Valid;
}

bool GBaseValidatingLineEdit::hasIssues() const
{
    return d->state == Invalid || d->state == Warnings;
}

GValidationStateList GBaseValidatingLineEdit::validationStates() const
{
    return d->issues;
}

void GBaseValidatingLineEdit::reValidate()
{
    slotChanged(text());
}

void GBaseValidatingLineEdit::slotReturnPressed()
{
    if (isValid())
        Q_EMIT validReturnPressed();
}

void GBaseValidatingLineEdit::slotChanged(const QString &t)
{
    const bool unchanged = !d->initialText.isEmpty() && d->initialText == t;
    // Validated even when unchanged, so validationStates() can hold issues while hasIssues() is
    // false.
    d->issues = validate(t);
    int state = Valid;
    if (unchanged)
        state = Unchanged;
    else if (!isValidationOk(d->issues))
        state = Invalid;
    else if (hasUnignoredWarnings(d->issues))
        state = Warnings;

    // An equal state still passes when the look is dirty; the colour is then renewed without a
    // signal.
    if (state == d->state && !d->lookDirty)
        return;
    const bool stateChanged = state != d->state;
    d->state = state;
    d->lookDirty = false;
    if (state == Invalid)
        setTextColor(this, d->errorColor);
    else
        clearTextColor(this);
    if (stateChanged) {
        Q_EMIT validChanged(state == Valid);
        Q_EMIT validChanged();
    }
}
