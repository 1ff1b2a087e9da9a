#pragma once

#include <QString>
#include <QVariant>

// What the text of an exporter parameter may be: a string or an enumeration
// value, and each bit name of a bit field. Every way a value comes in asks
// it: the project reader cuts a longer text from a file with a notice, the
// value stores refuse one, and the side bar's fields are told the bound,
// since a Qt line edit otherwise keeps no more than 32,767 characters and
// would lose the rest at the first edit. Half of a character, a lone
// surrogate, may not stand in a text: UTF-8 cannot hold it, and the publish
// would write another text than the one shown.
class ParameterValueRule
{
public:
    // UTF-16 code units of one text; a character outside the basic plane
    // counts as two. So at most 3 MiB in UTF-8, as published.
    static constexpr int maximumTextLength = 1048576;

    // Why the text may not be a value ("longer than 1048576 characters");
    // empty when it may.
    static QString textRefusal(const QString &text);
    // The same for a value to store: a text, or a list of texts; numbers
    // keep ParameterBounds, which ParameterValue asks with this.
    static QString refusal(const QVariant &value);
    // The value with each lone surrogate of its texts replaced by U+FFFD, as
    // a field shows it, and each text cut at the bound, never inside a
    // character; halved and cut tell whether any was.
    static QVariant fitted(const QVariant &value, bool *halved, bool *cut);
};
