/*
 * Judges a decimal text in two steps: the strict pattern and the range decide whether it is
 * acceptable, the loose pattern whether it may still become so. Both patterns are built in
 * setPercent from the decimal point, which must therefore be set first; validate and valueOf read
 * the number through readNumber.
 */
#include "gdoublevalidator.h"

#include <QLocale>

GDoubleValidator::GDoubleValidator(bool percent) : decimalPoint(QLocale::c().decimalPoint())
{
    otherSeparator = decimalPoint == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    setPercent(percent);
}

void GDoubleValidator::setPercent(bool percent)
{
    this->percent = percent;
    const QString point = QRegularExpression::escape(decimalPoint);
    const QString suffix = percent ? QStringLiteral(" ?%?") : QString();
    intermediateExpression.setPattern(
        QStringLiteral("^-?[0-9]*([%1][0-9]*)?%2$").arg(point, suffix));
    // Digits are required on both sides of a point, so "5." and ".5" match only the loose pattern.
    acceptableExpression.setPattern(QStringLiteral("^-?[0-9]+([%1][0-9]+)?%2$").arg(point, suffix));
}

void GDoubleValidator::setRange(double minimum, double maximum)
{
    this->minimum = minimum;
    this->maximum = maximum;
}

double GDoubleValidator::readNumber(const QString &text, bool *ok) const
{
    if (percent)
        return QString(text).remove(QLatin1Char('%')).trimmed().toDouble(ok);
    return text.toDouble(ok);
}

double GDoubleValidator::valueOf(const QString &text) const
{
    bool ok = false;
    const double v = readNumber(text, &ok);
    return ok ? v : 0.0;
}

QValidator::State GDoubleValidator::validate(QString &input, int &) const
{
    input.replace(otherSeparator, decimalPoint);
    if (acceptableExpression.match(input).hasMatch()) {
        bool ok = false;
        const double v = readNumber(input, &ok);
        // Out of range is only intermediate: with a top of 1000, "1500" can still be edited down.
        return ok && v >= minimum && v <= maximum ? Acceptable : Intermediate;
    }
    return intermediateExpression.match(input).hasMatch() ? Intermediate : Invalid;
}
