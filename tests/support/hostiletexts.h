#pragma once

#include "outsidetext.h"

#include <QString>
#include <QVector>

// Texts from outside that froze the window, turned its sentences around or
// showed something else than was sent. Shared by the tests and the
// benchmark, so both hold the same cases.
struct HostileText
{
    const char *name;
    QString text;
};

QVector<HostileText> hostileTexts();

// The code point as a text; not QString::fromUcs4, which drops U+FEFF as a
// byte order mark.
QString codePoint(char32_t c);

// Whether the character is drawn on the letter before it or not at all, as
// Qt's own segmentation and categories tell, asked here without the path's
// table: a mark, an invisible format character, or a character with no
// grapheme boundary between a plain letter and it. The zero-width space that
// the path adds where a word may break is a break, not part of a letter.
bool drawnOnTheLetterBefore(char32_t c);

// What breaks the rules of OutsideText in a shown text, or empty: more
// characters or lines than the limits allow, more marks on a letter than
// OutsideText::maximumMarks, a control character, a bidirectional control,
// a lone surrogate, or a word longer than the unbroken run.
QString outsideTextFault(const QString &shown, const OutsideText::Limits &limits);
