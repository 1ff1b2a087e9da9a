/*
 * What line builds is written whole, break included, by its byte count; the caller's limits keep
 * their character and run bounds, but the middle one becomes 1.
 */
#include "terminaltext.h"

QByteArray TerminalText::line(const QString &text, const OutsideText::Limits &limits)
{
    const OutsideText::Limits oneLine {limits.characters, 1, limits.unbrokenRun};
    return (OutsideText::shown(text, oneLine) + QLatin1Char('\n')).toLocal8Bit();
}

void TerminalText::print(FILE *stream, const QString &text, const OutsideText::Limits &limits)
{
    const QByteArray bytes = line(text, limits);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
