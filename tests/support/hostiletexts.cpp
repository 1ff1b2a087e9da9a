/*
 * Builds long or awkward texts, and checks a text as shown against the limits of OutsideText.
 * hostileTexts() joins a fixed list with two generated ones: marks parted by invisible characters,
 * and characters that join the letter before them. outsideTextFault() works on the result of
 * showing such a text: it looks at lines and total length first, then walks the characters once,
 * and returns a description of the first fault it meets. It asks drawnOnTheLetterBefore() which
 * characters belong to the letter before them.
 */
#include "hostiletexts.h"

#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

QString allControls()
{
    QString text;
    // The line feed is among these, so the text breaks into lines as well as holding characters
    // that must go.
    for (ushort c = 0; c < 0x20; ++c)
        text += QStringLiteral("c") + QChar(c);
    text += QChar(0x7F);
    for (ushort c = 0x80; c < 0xA0; ++c)
        text += QChar(c);
    return text;
}

bool isForbidden(uint c)
{
    // The line feed is the one control allowed, since lines are parted by it; a tab or a carriage
    // return counts as a fault.
    const bool control = (c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0);
    const bool bidirectional = c == 0x061C || c == 0x200E || c == 0x200F
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    // The line and paragraph separators would start a new line that a count of line feeds misses.
    return control || bidirectional || c == 0x2028 || c == 0x2029;
}

// The invisible characters that let every mark through while the cap
// started again at any character that was not a mark, each between groups
// of marks at the cap, on one letter.
QVector<HostileText> marksBetweenInvisibles()
{
    struct Invisible
    {
        const char *name;
        char32_t character;
    };
    static const Invisible invisibles[] = {
        {"three marks and a ZWNJ, 60,000 times on one letter", 0x200C},
        {"three marks and a ZWJ, 60,000 times on one letter", 0x200D},
        {"three marks and a word joiner, 60,000 times on one letter", 0x2060},
        {"three marks and a zero-width space, 60,000 times on one letter", 0x200B},
        {"three marks and a soft hyphen, 60,000 times on one letter", 0x00AD},
        {"three marks and U+FEFF, 60,000 times on one letter", 0xFEFF},
        {"three marks and U+180E, 60,000 times on one letter", 0x180E},
        {"three marks and a tag, 60,000 times on one letter", 0xE0041},
    };
    // Each group holds exactly as many marks as one letter may carry, so a count that started
    // again at the invisible character would never pass the cap.
    const QString marks(OutsideText::maximumMarks, QChar(0x0301));
    QVector<HostileText> texts;
    QString mixed;
    for (const Invisible &invisible : invisibles) {
        texts.append(
            {invisible.name, "a" + repeated(marks + codePoint(invisible.character), 60000)});
        // One mark goes before each of the eight characters, so 20,000 repeats put 160,000 marks
        // on the letter.
        mixed += QChar(0x0301) + codePoint(invisible.character);
    }
    texts.append({"marks between every kind of invisible character", "a" + repeated(mixed, 20000)});
    // No marks at all here: 400,000 characters that show nothing by themselves.
    texts.append({"invisible characters alone on one letter",
                  "a" + repeated(codePoint(0x2060) + codePoint(0xFEFF), 200000)});
    return texts;
}

// One letter and 250,000 of a character that joins it, of each kind the
// segmentation joins; those that are no mark let every one through while the
// cap counted marks alone.
QVector<HostileText> joiningCharacters()
{
    struct Joining
    {
        const char *name;
        char32_t character;
    };
    static const Joining joining[] = {
        {"250,000 halfwidth voiced sound marks on one letter", 0xFF9E},
        {"250,000 halfwidth semi-voiced sound marks on one letter", 0xFF9F},
        {"250,000 Thai SARA AM on one letter", 0x0E33},
        {"250,000 Lao SARA AM on one letter", 0x0EB3},
        {"250,000 skin tones on one letter", 0x1F3FB},
        {"250,000 spacing marks on one letter", 0x0903},
        {"250,000 joiners on one letter", 0x200D},
    };
    QVector<HostileText> texts;
    for (const Joining &each : joining)
        texts.append({each.name, "a" + repeated(codePoint(each.character), 250000)});
    return texts;
}

} // namespace

QString codePoint(char32_t c)
{
    // A code point up to U+FFFF is one UTF-16 unit; a higher one is split in two, as U+1F600 into
    // D83D and DE00.
    if (!QChar::requiresSurrogates(c))
        return QString(QChar(ushort(c)));
    return QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c));
}

bool drawnOnTheLetterBefore(char32_t c)
{
    // The category settles marks and format characters at once. Others that join, such as the
    // halfwidth voiced sound mark U+FF9E, have a letter's or symbol's category and need the
    // segmentation below.
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing || category == QChar::Other_Format)
        return true;
    // Answers are kept because the check asks for each character of very long texts, and building
    // a boundary finder each time would be slow. The table is shared without a lock, so calls must
    // stay on one thread.
    static QHash<char32_t, bool> asked;
    auto known = asked.constFind(c);
    if (known != asked.constEnd())
        return *known;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, "a" + codePoint(c));
    // Position 1 lies between the "a" and the character; when that is no boundary, the two form
    // one grapheme.
    finder.setPosition(1);
    return asked[c] = !finder.isAtBoundary();
}

QVector<HostileText> hostileTexts()
{
    const QString emoji = QStringLiteral("\U0001F600");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString scripts = QStringLiteral(
        "Save \u062D\u0641\u0638 \u05E9\u05DE\u05D5\u05E8 \u0938\u0939\u0947\u091C\u0947\u0902 "
        "\u0E1A\u0E31\u0E19\u0E17\u0E36\u0E01 \u4FDD\u5B58 \u0C38\u0C47\u0C35\u0C4D "
        "\u1000\u103B\u1031\u102C\u1004\u103A\u1038 ");
    return QVector<HostileText> {
               {"a letter under two million marks", "a" + QString(2000000, QChar(0x0301))},
               {"200 lines of a letter under 4,000 marks",
                repeated("a" + QString(4000, QChar(0x0301)) + "\n", 200)},
               {"marks of every kind on one letter",
                "e" + repeated(QStringLiteral("\u0301\u0903\u20DD\U0001D167"), 1000)},
               {"marks with no letter", QString(10000, QChar(0x0301)) + "after"},
               {"three million letters", QString(3000000, QLatin1Char('a'))},
               {"200,000 line breaks", repeated(QStringLiteral("x\n"), 200000)},
               {"every kind of line break",
                repeated(QStringLiteral("a\r\nb\rc\u2028d\u2029e\u0085f\n"), 20000)},
               {"right-to-left override", QStringLiteral("\u202E2.2.0 txt.exe\u202C is new")},
               {"bidirectional controls of every kind",
                repeated(QStringLiteral("\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069"
                                        "\u200E\u200F\u061Cx"),
                         10000)},
               {"control characters", repeated(allControls(), 1000)},
               {"NUL bytes", repeated(QStringLiteral("a") + QChar(0), 200000)},
               {"before and after a NUL",
                QStringLiteral("before") + QChar(0) + QStringLiteral("after")},
               {"characters outside the basic plane", repeated(emoji, 500000)},
               {"outside the basic plane after one letter", "a" + repeated(emoji, 500000)},
               {"lone surrogates",
                repeated(QString(QChar(0xD83D)) + "x" + QChar(0xDE00) + QChar(0xDC00)
                             + QChar(0xD800),
                         10000)},
               {"a script mix", repeated(scripts + family, 20000)},
               {"long words between spaces", repeated(QString(5000, QLatin1Char('w')) + " ", 200)},
               {"an empty text", QString()},
           }
    + marksBetweenInvisibles() + joiningCharacters();
}

QString outsideTextFault(const QString &shown, const OutsideText::Limits &limits)
{
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // A text cut for its number of lines may have one line more, holding the cut mark alone: with
    // a limit of 3, a fourth line passes only in that form.
    const bool cutLine
        = lines.size() == limits.lines + 1 && lines.constLast() == QString(OutsideText::cutMark);
    if (lines.size() > limits.lines && !cutLine)
        return QStringLiteral("%1 lines").arg(lines.size());
    int characters = 0;
    // Line feeds are left out of the total, and the count is in UTF-16 units, so an emoji outside
    // the basic plane counts as two.
    for (const QString &line : lines)
        characters += line.size();
    // The closing cut mark comes on top of the limit: ten characters and the mark pass a limit of
    // ten.
    if (shown.endsWith(OutsideText::cutMark))
        --characters;
    if (characters > limits.characters)
        return QStringLiteral("%1 characters").arg(characters);
    int marks = 0;
    int unbroken = 0;
    for (int at = 0; at < shown.size(); ++at) {
        const QChar unit = shown.at(at);
        uint c = unit.unicode();
        if (unit.isHighSurrogate() && at + 1 < shown.size() && shown.at(at + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, shown.at(at + 1));
            // Steps over the low half, so the pair is judged as one character below; a fault found
            // in it is reported at the position of that second unit.
            ++at;
        } else if (unit.isSurrogate()) {
            return QStringLiteral("a lone surrogate at %1").arg(at);
        }
        if (isForbidden(c))
            return QStringLiteral("U+%1 at %2").arg(c, 4, 16, QLatin1Char('0')).arg(at);
        // Must come before the question about marks, because a zero-width space is a format
        // character and would count as one. It ends the run of the word but leaves the marks
        // counted, or marks parted by it could pile up on one letter without limit.
        if (c == OutsideText::breakOpportunity) {
            unbroken = 0;
            continue;
        }
        if (drawnOnTheLetterBefore(c)) {
            // The count also runs from the start of the text, so marks with no letter before them
            // meet the same cap. Joined characters add nothing to the length of the word.
            if (++marks > OutsideText::maximumMarks)
                return QStringLiteral("%1 marks on a letter at %2").arg(marks).arg(at);
            continue;
        }
        marks = 0;
        // Any white space, the line feed included, starts the word again: "ab c" counts 1, 2, 0,
        // 1.
        unbroken = QChar::isSpace(c) ? 0 : unbroken + 1;
        // A limit of 0 turns the check of long words off.
        if (limits.unbrokenRun > 0 && unbroken > limits.unbrokenRun)
            return QStringLiteral("a word of more than %1 characters at %2")
                .arg(limits.unbrokenRun)
                .arg(at);
    }
    return QString();
}
