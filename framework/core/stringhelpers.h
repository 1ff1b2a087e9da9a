#pragma once

#include <QString>

// Free functions on QString, working on UTF-16 code units.

// Control characters, double quotes and backslashes as backslash escapes; the
// single quote and the question mark stay as they are.
QString escapeString(const QString &s);
// The inverse of escapeString; an unknown escape keeps both characters, a
// trailing backslash stays.
QString unescapeString(const QString &s);
// Every control character (C0, DEL and C1) replaced by the given one.
QString replaceControlCharacters(const QString &s, QChar replacement);
// "(TM)", "(R)", "(C)" and "(c)" as the signs themselves.
QString replaceTrademarkSigns(const QString &s);
// Natural order: digit runs by value, letters ignoring case and accents, the
// first case difference breaking a tie with lower case first. Negative, zero
// or positive.
int numberAwareCompare(const QString &a, const QString &b);
// The value of the decimal digit run at pos, modulo 2^64; pos moves past it.
// Without a digit at pos the result is 0 and pos stays.
quint64 readDigitRun(const QString &s, int &pos);
