/*
 * Writes numbers as their shortest decimal, and widens a float through that text, so that 0.1f
 * becomes 0.1 and not 0.10000000149.
 */
#include "numbertext.h"

#include <QLocale>

#include <charconv>

QString NumberText::shortest(double number)
{
    const QString text = QString::number(number, 'f', QLocale::FloatingPointShortest);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

double NumberText::shortestDouble(float number)
{
    char text[32] = {};
    const auto written = std::to_chars(text, text + sizeof(text), number);
    double result = 0;
    std::from_chars(text, written.ptr, result);
    return result;
}
