/*
 * Escapes, cleans and compares QStrings, with no state kept between calls. Escaping and unescaping
 * each lean on a small character table whose null result means that the character has no entry.
 * The natural-order comparison walks two strings in step, lets readDigitRun move each index past a
 * digit run, and falls back on letter case and then on code units only when nothing else differs.
 */
#include "stringhelpers.h"

namespace {

// Decimal digits of other scripts count too, so digitValue() gives 0 to 9 for whatever passes
// here; a superscript two is no decimal digit and fails.
bool isDigit(QChar c)
{
    if (c.unicode() < 128)
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return c.category() == QChar::Number_DecimalDigit;
}

QChar escapeLetter(QChar c)
{
    switch (c.unicode()) {
    case 7:
        return QLatin1Char('a');
    case 8:
        return QLatin1Char('b');
    case 9:
        return QLatin1Char('t');
    case 10:
        return QLatin1Char('n');
    case 11:
        return QLatin1Char('v');
    case 12:
        return QLatin1Char('f');
    case 13:
        return QLatin1Char('r');
    case '"':
        return QLatin1Char('"');
    case '\\':
        return QLatin1Char('\\');
    default:
        return QChar();
    }
}

// The null character for a letter that is no known escape.
QChar unescapedCharacter(QChar letter)
{
    switch (letter.unicode()) {
    case '"':
    case '\'':
    case '?':
    case '\\':
        return letter;
    case 'a':
        return QChar(7);
    case 'b':
        return QChar(8);
    case 'f':
        return QChar(12);
    case 'n':
        return QChar(10);
    case 'r':
        return QChar(13);
    case 't':
        return QChar(9);
    case 'v':
        return QChar(11);
    default:
        return QChar();
    }
}

int sign(int value)
{
    return value < 0 ? -1 : 1;
}

} // namespace

QString escapeString(const QString &s)
{
    QString result;
    result.reserve(s.size());
    for (const QChar c : s) {
        const QChar letter = escapeLetter(c);
        // Control characters without a letter of their own, such as 27, are copied as they are,
        // and so is a null character.
        if (letter.isNull()) {
            result += c;
        } else {
            result += QLatin1Char('\\');
            result += letter;
        }
    }
    return result;
}

QString unescapeString(const QString &s)
{
    if (!s.contains(QLatin1Char('\\')))
        return s;
    QString result;
    result.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // The test for the last position keeps the read of the next character below inside the
        // string.
        if (c != QLatin1Char('\\') || i + 1 == s.size()) {
            result += c;
            continue;
        }
        // Moving i past the letter keeps an escaped backslash from starting a second escape: two
        // backslashes and an "n" give one backslash and "n", not a line feed.
        const QChar letter = s.at(++i);
        const QChar unescaped = unescapedCharacter(letter);
        if (unescaped.isNull()) {
            result += c;
            result += letter;
        } else {
            result += unescaped;
        }
    }
    return result;
}

QString replaceControlCharacters(const QString &s, QChar replacement)
{
    QString result = s;
    for (QChar &c : result) {
        if (c.category() == QChar::Other_Control)
            c = replacement;
    }
    return result;
}

QString replaceTrademarkSigns(const QString &s)
{
    QString result = s;
    result.replace(QLatin1String("(TM)"), QString(QChar(0x2122)));
    result.replace(QLatin1String("(R)"), QString(QChar(0x00AE)));
    result.replace(QLatin1String("(C)"), QString(QChar(0x00A9)));
    result.replace(QLatin1String("(c)"), QString(QChar(0x00A9)));
    return result;
}

quint64 readDigitRun(const QString &s, int &pos)
{
    quint64 value = 0;
    while (pos < s.size() && isDigit(s.at(pos))) {
        // Leading zeros add nothing, so "007" and "7" both give 7.
        value = value * 10 + static_cast<quint64>(s.at(pos).digitValue());
        ++pos;
    }
    return value;
}

int numberAwareCompare(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b.isEmpty() ? QString::compare(a, b, Qt::CaseSensitive) : -1;
    if (b.isEmpty())
        return 1;

    int i = 0;
    int j = 0;
    // Remembers the first case difference, which counts only if both strings end together: "File"
    // still comes before "file1".
    int tie = 0;
    while (i < a.size() && j < b.size()) {
        const QChar ca = a.at(i);
        const QChar cb = b.at(j);
        if (isDigit(ca) && isDigit(cb)) {
            const quint64 va = readDigitRun(a, i);
            const quint64 vb = readDigitRun(b, j);
            // Values decide, not digits: "file9" comes before "file10", as 9 < 10.
            if (va != vb)
                return va < vb ? -1 : 1;
            continue;
        }
        const QChar la = ca.toLower();
        const QChar lb = cb.toLower();
        if (la == lb) {
            if (tie == 0) {
                if (ca == la && cb != lb)
                    tie = -1;
                else if (ca != la && cb == lb)
                    tie = 1;
            }
            ++i;
            ++j;
            continue;
        }
        const QString da = QChar::decomposition(la.unicode());
        const QString db = QChar::decomposition(lb.unicode());
        if (!da.isEmpty() && !db.isEmpty()) {
            const int order = QString::compare(da, db, Qt::CaseSensitive);
            if (order != 0)
                return sign(order);
            ++i;
            ++j;
        } else if (!da.isEmpty()) {
            // Only one side decomposes, so its base letter meets the plain letter: "é" comes after
            // "e" but before "f".
            return da.at(0) >= lb ? 1 : -1;
        } else if (!db.isEmpty()) {
            return la <= db.at(0) ? -1 : 1;
        } else {
            return la < lb ? -1 : 1;
        }
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    // "a01" and "a1" get here with no tie set; comparing code units puts "a01" first, so only
    // identical strings give 0.
    return tie != 0 ? tie : QString::compare(a, b, Qt::CaseSensitive);
}
