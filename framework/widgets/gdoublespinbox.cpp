#include "gdoublespinbox.h"

#include <QLineEdit>
#include <QWheelEvent>

namespace {
constexpr double rangeLimit = 99999999999999.0;
constexpr int typedDecimals = 2;
// Room for the arrow buttons and the frame beside the text.
constexpr int textPadding = 35;

QSize spinBoxSizeForText(const QAbstractSpinBox *box, const QString &text)
{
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
    if (fraction.size() <= typedDecimals && (!digits.isEmpty() || !fraction.isEmpty()))
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void GDoubleSpinBox::fixup(QString &input) const
{
    const QRegularExpressionMatch match = expression.match(input);
    if (match.hasMatch() && match.captured(2).size() > decimals())
        input = QString::number(input.toDouble(), 'f', decimals());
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
    event->ignore();
}

void setDoubleSpinBoxValue(QDoubleSpinBox *box, double value)
{
    if (box->value() == value)
        return;
    box->setValue(value);
    box->ensurePolished();
    box->setMinimumSize(spinBoxSizeForText(box, box->text()));
}
