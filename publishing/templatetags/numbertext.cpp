#include "numbertext.h"

#include <double-conversion/double-to-string.h>

#include <QLocale>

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

} // namespace

QString shortestNumberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value, 'g', QLocale::FloatingPointShortest);

    char digits[digitsRoom];
    bool negative = false;
    int digitCount = 0;
    int point = 0;
    double_conversion::DoubleToStringConverter::DoubleToAscii(
        value, double_conversion::DoubleToStringConverter::SHORTEST, 0, digits, digitsRoom,
        &negative, &digitCount, &point);
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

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
