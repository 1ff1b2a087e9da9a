/*
 * Passes a problem's text to TerminalText::print for standard error, tagged as
 * OutsideText::message.
 */
#include "standarderrorreporter.h"

#include "terminaltext.h"

void StandardErrorReporter::reportProblem(const QString &, const QString &text) const
{
    TerminalText::print(stderr, text, OutsideText::message);
}
