#pragma once

#include <QString>

// A double as text exactly as Qt writes it when a template prints one
// (QString::number(value, 'g', QLocale::FloatingPointShortest)): the same
// shortest digits, laid out by the same rules, without the locale machinery
// that inserts one character at a time.
QString shortestNumberText(double value);
