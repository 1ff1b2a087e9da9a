/*
 * Goes through the shortest decimal text of a number, either to show it or to widen a float
 * without stray digits.
 */
#include "numbertext.h"

#include <QLocale>
#include <QMetaType>

#include <charconv>

QString NumberText::shortest(double number)
{
    const QString text = QString::number(number, 'f', QLocale::FloatingPointShortest);
    // Negative zero would otherwise show its sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

double NumberText::shortestDouble(float number)
{
    char text[32] = {};
    // The text may come out in exponent form, which from_chars reads as well. It has no
    // terminator, hence the end pointer.
    const auto written = std::to_chars(text, text + sizeof(text), number);
    double result = 0;
    std::from_chars(text, written.ptr, result);
    return result;
}

// Bool, floating-point and non-numeric types all give false.
bool NumberText::isWholeType(int metaType)
{
    switch (metaType) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}
