#pragma once

#include <QChar>
#include <QString>

// Appends the code point, as a surrogate pair where it lies past the basic
// plane. Header-only: the build's table maker uses it too, before the core
// library exists.
inline void appendCodePoint(QString &text, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(ushort(c));
    }
}
