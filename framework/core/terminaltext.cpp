#include "terminaltext.h"

QByteArray TerminalText::line(const QString &text, const OutsideText::Limits &limits)
{
    return (OutsideText::shown(text, limits) + QLatin1Char('\n')).toLocal8Bit();
}

void TerminalText::print(FILE *stream, const QString &text, const OutsideText::Limits &limits)
{
    const QByteArray bytes = line(text, limits);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
