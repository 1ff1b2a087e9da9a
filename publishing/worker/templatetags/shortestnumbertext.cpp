#include "shortestnumbertext.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

// The most digits a shortest double takes, and its end.
constexpr int digitsRoom = 18;
// Those with a sign, a point and an exponent, or with the few zeros the
// plain form adds before or after them.
constexpr int textRoom = 40;

// Whether Qt chooses the exponent form: where it is shorter than the
// plain one, and always for numbers below 0.0001.
bool takesExponent(int digitCount, int point)
{
    if (point == digitCount)
        return false;
    if (point <= 0)
        return point <= -4;
    // Qt's measure of the exponent form's length: digits, point, e, sign and
    // exponent.
    int longest = digitCount + 4 + (point > 100 ? 2 : 1);
    if (digitCount > point)
        ++longest;
    return point > longest;
}

int writeExponent(char *text, int exponent)
{
    int length = 0;
    text[length++] = 'e';
    text[length++] = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude >= 100)
        text[length++] = char('0' + magnitude / 100);
    text[length++] = char('0' + magnitude / 10 % 10);
    text[length++] = char('0' + magnitude % 10);
    return length;
}

// Whole numbers of 1024ths below 2^30 are written from their exact digits:
// an odd number of 2^k-ths has exactly k decimal places, those of its
// numerator times 5^k, so the value times 10^k is whole and fits in 64 bits.
constexpr double fractionScale = 1024;
constexpr int fractionBits = 10;
constexpr quint64 fivePowers[fractionBits + 1]
    = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625};
constexpr double exactBound = 1073741824;
// The most digits of a 64-bit number.
constexpr int wholeDigitsRoom = 20;
// Up to this many significant digits, no shorter text lies as near to the
// double as half its spacing, so its exact digits are its shortest.
constexpr int exactShortestDigits = 15;

// The digits and the place of the point of a value whose exact decimal
// text is short, such as pixel coordinates of whole and half pixels,
// without the general search for the shortest digits; false for any other.
bool exactShortDigits(double value, char *digits, int *digitCount, int *point)
{
    const double magnitude = std::abs(value);
    const double numerator = magnitude * fractionScale;
    if (!(magnitude < exactBound) || numerator != std::floor(numerator))
        return false;
    const quint64 whole = quint64(magnitude);
    quint64 fraction = quint64(numerator) - (whole << fractionBits);
    int places = fraction == 0 ? 0 : fractionBits;
    for (; places > 0 && fraction % 2 == 0; --places)
        fraction /= 2;
    quint64 scaled = whole;
    for (int i = 0; i < places; ++i)
        scaled *= 10;
    scaled += fraction * fivePowers[places];
    char reversed[wholeDigitsRoom];
    int count = 0;
    do {
        reversed[count++] = char('0' + scaled % 10);
        scaled /= 10;
    } while (scaled != 0);
    int trailingZeros = 0;
    while (trailingZeros < count - 1 && reversed[trailingZeros] == '0')
        ++trailingZeros;
    if (count - trailingZeros > exactShortestDigits)
        return false;
    *digitCount = count - trailingZeros;
    for (int i = 0; i < *digitCount; ++i)
        digits[i] = reversed[count - 1 - i];
    // Zero is written as the digit 0 before the point.
    *point = magnitude == 0 ? 1 : count - places;
    return true;
}

// The shortest digits that read back as the same double, the nearest to it
// among those, as Qt's library gives them; in the exponent form they are
// laid out as "d.ddde+x" whatever their count.
void shortestDigits(double value, char *digits, int *digitCount, int *point)
{
    char scientific[textRoom];
    const std::to_chars_result written = std::to_chars(
        scientific, scientific + textRoom, std::abs(value), std::chars_format::scientific);
    const char *at = scientific;
    int count = 0;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            digits[count++] = *at;
    }
    ++at;
    const bool exponentNegative = *at == '-';
    int exponent = 0;
    for (++at; at < written.ptr; ++at)
        exponent = exponent * 10 + (*at - '0');
    while (count > 1 && digits[count - 1] == '0')
        --count;
    *digitCount = count;
    *point = (exponentNegative ? -exponent : exponent) + 1;
}

} // namespace

QString shortestNumberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value, 'g', QLocale::FloatingPointShortest);

    char digits[digitsRoom];
    int digitCount = 0;
    int point = 0;
    if (!exactShortDigits(value, digits, &digitCount, &point))
        shortestDigits(value, digits, &digitCount, &point);
    const bool negative = std::signbit(value);

    char text[textRoom];
    int length = 0;
    // Qt writes no sign for a negative zero.
    if (negative && value != 0)
        text[length++] = '-';
    if (takesExponent(digitCount, point)) {
        text[length++] = digits[0];
        if (digitCount > 1) {
            text[length++] = '.';
            for (int i = 1; i < digitCount; ++i)
                text[length++] = digits[i];
        }
        length += writeExponent(text + length, point - 1);
    } else if (point <= 0) {
        text[length++] = '0';
        text[length++] = '.';
        for (int i = point; i < 0; ++i)
            text[length++] = '0';
        for (int i = 0; i < digitCount; ++i)
            text[length++] = digits[i];
    } else {
        for (int i = 0; i < digitCount || i < point; ++i) {
            if (i == point)
                text[length++] = '.';
            text[length++] = i < digitCount ? digits[i] : '0';
        }
    }
    return QString::fromLatin1(text, length);
}
