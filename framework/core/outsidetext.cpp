/*
 * Makes text fit to show, one code point at a time. shown() decodes each code point, passes it
 * through next(), which drops or replaces it, and then applies the caps before appending it.
 * next() counts the marks on the current letter in m_marks, so an object must be given one text in
 * order from its start. bounded() and listed() wrap what shown() returns as BoundedText.
 */
#include "outsidetext.h"

#include "codepoint.h"
#include "joiningcharacters.h"

#include <QCoreApplication>

namespace {

constexpr char32_t replacement = 0xFFFD;
// Control Pictures: the visible sign of each C0 control character, and of
// delete.
constexpr char32_t firstControlPicture = 0x2400;
constexpr char32_t deletePicture = 0x2421;
// A line break in a text shown on one line.
constexpr char32_t lineBreakSign = 0x21B5;

bool isBidirectionalControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

bool isLineBreak(char32_t c)
{
    return c == '\n' || c == '\r' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// The code point at the index and its length in code units; a lone
// surrogate reads as the replacement character.
char32_t codePointAt(const QString &text, int index, int *length)
{
    const QChar first = text.at(index);
    *length = 1;
    if (first.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(first, text.at(index + 1));
    }
    return first.isSurrogate() ? replacement : first.unicode();
}

} // namespace

bool OutsideText::attaches(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        return JoiningCharacters::joinsLetterBefore(character);
    }
}

char32_t OutsideText::next(char32_t character)
{
    // Must come before attaches(): these are format characters too and would otherwise be kept as
    // marks.
    if (isBidirectionalControl(character))
        return 0;
    // The count runs on until the next letter, so a letter followed by five marks keeps the first
    // three.
    if (attaches(character))
        return ++m_marks > maximumMarks ? 0 : character;
    m_marks = 0;
    // U+0085 has to be caught here, before the range check below would turn it into the
    // replacement character.
    if (character == '\t' || isLineBreak(character))
        return character;
    // The pictures lie in the order of the controls: 0x01 becomes U+2401.
    if (character < 0x20)
        return firstControlPicture + character;
    if (character == 0x7F)
        return deletePicture;
    if ((character >= 0x80 && character < 0xA0) || (character >= 0xD800 && character < 0xE000))
        return replacement;
    return character;
}

int OutsideText::fittingLength(const QString &text, int limit)
{
    if (limit >= text.size())
        return text.size();
    if (limit <= 0)
        return 0;
    // Steps back by one where the limit falls between the halves of a surrogate pair: a letter and
    // a pair cut at 2 give 1.
    return text.at(limit - 1).isHighSurrogate() && text.at(limit).isLowSurrogate() ? limit - 1
                                                                                   : limit;
}

QString OutsideText::shown(const QString &text, const Limits &limits, bool *cut)
{
    OutsideText rules;
    QString shown;
    int characters = 0;
    int lines = 1;
    int unbroken = 0;
    bool cutHere = false;
    bool cutAtLineBreak = false;
    int index = 0;
    while (index < text.size()) {
        int length = 0;
        char32_t c = rules.next(codePointAt(text, index, &length));
        index += length;
        // CR and LF together make a single break.
        if (c == '\r' && index < text.size() && text.at(index) == QLatin1Char('\n'))
            ++index;
        // A NUL in the text comes back as U+2400, so 0 can only mean a dropped character.
        if (c == 0)
            continue;
        if (isLineBreak(c) && limits.lines > 1) {
            // A break that ends the text opens no line.
            if (index >= text.size())
                break;
            // Text follows this break but no line is left for it.
            if (lines >= limits.lines) {
                cutHere = cutAtLineBreak = true;
                break;
            }
            shown += QLatin1Char('\n');
            ++lines;
            unbroken = 0;
            continue;
        }
        if (isLineBreak(c))
            c = lineBreakSign;
        else if (c == '\t')
            c = ' ';
        const bool space = c == ' ';
        // A break is never put before an attaching character, which would part it from its letter.
        // With a run of 20, the 21st letter gets one in front.
        const bool breakFirst
            = limits.unbrokenRun > 0 && !space && !attaches(c) && unbroken >= limits.unbrokenRun;
        // An added break opportunity counts towards the cap as well, so both are checked before
        // either is appended.
        const int units = (QChar::requiresSurrogates(c) ? 2 : 1) + (breakFirst ? 1 : 0);
        if (characters + units > limits.characters) {
            cutHere = true;
            break;
        }
        if (breakFirst) {
            shown += breakOpportunity;
            unbroken = 0;
        }
        appendCodePoint(shown, c);
        characters += units;
        // Marks take no part in the run, as they do not widen the word.
        unbroken = space ? 0 : unbroken + (attaches(c) ? 0 : 1);
    }
    if (cutHere) {
        // After a cut between lines the mark stands on its own line, so the last line shown does
        // not look shortened.
        if (cutAtLineBreak)
            shown += QLatin1Char('\n');
        shown += cutMark;
    }
    if (cut)
        *cut = cutHere;
    return shown;
}

BoundedText OutsideText::bounded(const QString &text, const Limits &limits)
{
    return BoundedText(shown(text, limits));
}

BoundedText OutsideText::listed(const QStringList &messages)
{
    // The closing line takes the place of a message: of 31 messages with room for 30 lines, 29 are
    // shown and the last line counts 2 more.
    const bool allFit = messages.size() <= message.lines;
    const int shownCount = allFit ? messages.size() : message.lines - 1;
    QStringList lines;
    for (int i = 0; i < shownCount; ++i)
        lines.append(shown(messages.at(i), listedMessage));
    if (!allFit)
        lines.append(QCoreApplication::translate("OutsideText", "%1 and %2 more")
                         .arg(cutMark)
                         .arg(messages.size() - shownCount));
    return BoundedText(lines.join(QLatin1Char('\n')));
}
