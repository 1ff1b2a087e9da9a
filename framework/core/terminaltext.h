#pragma once

#include "outsidetext.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

// Lines for a terminal: the command line's standard output and error, and
// the log. A terminal obeys the control characters it is sent, so a body's
// name holding an escape could retitle it, move the cursor over the ERROR
// line or hide a WARNING. What goes there takes the one path of outside
// text, as into a widget: controls are shown as signs, bidirectional
// controls removed, and the text kept within the limits. Every line it
// prints is one: a line break in the text shows as a sign, so that each line
// on the terminal begins with the program's own word, never a stranger's.
class TerminalText
{
public:
    // The text as OutsideText shows it on one line within the limits' count
    // of characters, a line break after it, in the locale's encoding.
    static QByteArray line(const QString &text, const OutsideText::Limits &limits);
    // Writes that line to the stream, and flushes it.
    static void print(FILE *stream, const QString &text, const OutsideText::Limits &limits);
};
