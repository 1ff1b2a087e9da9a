/*
 * Checks typed integers in two stages: a regular expression judges the form, then the parsed
 * number is compared with the range. The expressions depend on the sign of the minimum, so a new
 * range rebuilds them. validate and valueOf share readNumber, so the number that is checked is
 * also the one that is returned.
 */
#include "gintvalidator.h"

namespace {
constexpr qint64 largestIntPowerOfTwo = qint64(1) << 30;
} // namespace

GIntValidator::GIntValidator(bool percent, bool powerOfTwo)
    : percent(percent), powerOfTwo(powerOfTwo)
{
    buildExpressions();
}

void GIntValidator::setRange(int minimum, int maximum)
{
    this->minimum = minimum;
    this->maximum = maximum;
    buildExpressions();
}

void GIntValidator::buildExpressions()
{
    const QString sign = minimum < 0 ? QStringLiteral("-?") : QString();
    const QString suffix = percent ? QStringLiteral(" ?%?") : QString();
    // Differs from the acceptable pattern only in needing no digits, so an empty field or a lone
    // allowed minus sign can stand while typing.
    intermediateExpression.setPattern(QStringLiteral("^%1[0-9]*%2$").arg(sign, suffix));
    acceptableExpression.setPattern(QStringLiteral("^%1[0-9]+%2$").arg(sign, suffix));
}

int GIntValidator::nearestPowerOfTwo(int value)
{
    if (value == 0)
        return 0;
    if (value < 2)
        return 1;
    const qint64 v = value;
    // Returning here keeps the upper neighbour below from reaching 2^31, which an int cannot hold.
    if (v >= largestIntPowerOfTwo)
        return int(largestIntPowerOfTwo);
    // For 11 the loop stops at 8, with 16 above; the distances 3 and 5 pick 8. 12 lies 4 from both
    // and goes to 16.
    qint64 lower = 1;
    while (lower * 2 <= v)
        lower *= 2;
    const qint64 upper = lower == v ? v : lower * 2;
    return int(v - lower < upper - v ? lower : upper);
}

int GIntValidator::readNumber(const QString &text, bool *ok) const
{
    if (percent)
        return QString(text).remove(QLatin1Char('%')).trimmed().toInt(ok, 10);
    const int v = text.toInt(ok, 10);
    // Snapping comes before the range check: with a maximum of 100, 90 counts as 64 and is
    // acceptable, while 100 counts as 128 and is only Intermediate.
    return powerOfTwo ? nearestPowerOfTwo(v) : v;
}

int GIntValidator::valueOf(const QString &text) const
{
    bool ok = false;
    const int v = readNumber(text, &ok);
    return ok ? v : 0;
}

QValidator::State GIntValidator::validate(QString &input, int &) const
{
    if (acceptableExpression.match(input).hasMatch()) {
        bool ok = false;
        const int v = readNumber(input, &ok);
        return ok && v >= minimum && v <= maximum ? Acceptable : Intermediate;
    }
    return intermediateExpression.match(input).hasMatch() ? Intermediate : Invalid;
}
