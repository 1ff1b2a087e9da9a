/*
 * Lets the user type freely, settles the number afterwards, and sizes the box by its text. While
 * typing goes on, validate sorts the text by one pattern; fixup then rounds a text with too many
 * decimals, and valueFromText reads the number through the same rounding in shownNumber, so the
 * two agree. The size hints and setDoubleSpinBoxValue share one measuring function.
 */
#include "gdoublespinbox.h"

#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr double rangeLimit = 99999999999999.0;
// The default decimals, and the fewest fraction digits a typed number may
// have whatever the box shows.
constexpr int typedDecimals = 2;
// Room for the arrow buttons and the frame beside the text.
constexpr int textPadding = 35;

QSize spinBoxSizeForText(const QAbstractSpinBox *box, const QString &text)
{
    // The height calls the base class by name: a virtual sizeHint() would come back here through
    // sizeForText and never end.
    return QSize(box->fontMetrics().horizontalAdvance(text) + textPadding,
                 box->QAbstractSpinBox::sizeHint().height() + 2);
}
} // namespace

GDoubleSpinBox::GDoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent), expression(QStringLiteral("^-?(\\d*)\\.?(\\d*)$"))
{
    setLocale(QLocale::c());
    setDecimals(typedDecimals);
    setRange(-rangeLimit, rangeLimit);
    setSingleStep(0.1);
    setAlignment(Qt::AlignRight);
}

QValidator::State GDoubleSpinBox::validate(QString &input, int &) const
{
    const QRegularExpressionMatch match = expression.match(input);
    if (!match.hasMatch())
        return QValidator::Invalid;
    const QString digits = match.captured(1);
    const QString fraction = match.captured(2);
    const int allowedDecimals = std::max(decimals(), typedDecimals);
    // With two decimals "1.25" is acceptable, while "-", "." and "1.256" stay intermediate, so
    // typing can go on and fixup can turn the last into "1.26".
    if (fraction.size() <= allowedDecimals && (!digits.isEmpty() || !fraction.isEmpty()))
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void GDoubleSpinBox::fixup(QString &input) const
{
    const QRegularExpressionMatch match = expression.match(input);
    if (match.hasMatch() && match.captured(2).size() > decimals())
        input = shownNumber(input);
}

double GDoubleSpinBox::valueFromText(const QString &text) const
{
    return shownNumber(text).toDouble();
}

QString GDoubleSpinBox::shownNumber(const QString &text) const
{
    return QString::number(text.toDouble(), 'f', decimals());
}

QSize GDoubleSpinBox::sizeForText(const QString &text) const
{
    ensurePolished();
    return spinBoxSizeForText(this, text);
}

QSize GDoubleSpinBox::sizeHint() const
{
    return sizeForText(QStringLiteral("-1000.00"));
}

QSize GDoubleSpinBox::minimumSizeHint() const
{
    return sizeForText(QStringLiteral("9.9"));
}

void GDoubleSpinBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent, so a scroll area around the box still scrolls.
    event->ignore();
}

void setDoubleSpinBoxValue(QDoubleSpinBox *box, double value)
{
    if (box->value() == value)
        return;
    box->setValue(value);
    // Polishing applies the style's font, which the measuring below relies on.
    box->ensurePolished();
    box->setMinimumSize(spinBoxSizeForText(box, box->text()));
}
