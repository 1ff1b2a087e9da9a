#pragma once

#include <QString>

// Text as UTF-8 can hold it, and as a field shows it: each half of a
// character (a lone surrogate) replaced by U+FFFD. A text that differs from
// this would be published as another text than the one shown.
class WholeCharacters
{
public:
    static QString of(const QString &text);
};
