#pragma once

#include <QCoreApplication>
#include <QString>

// What a body's name may be: the one rule that every way a name enters the
// document asks (the reader, a rename, a clone, a new body from a file).
// A name is counted in UTF-16 units, as Qt counts text, so a character
// outside the basic plane counts two; within the bound a name takes at most
// three bytes of UTF-8 a unit, 768 in all. Any character may stand in it:
// what shows a name bounds it itself (OutsideText); but half of one, a lone
// surrogate, may not, since UTF-8 cannot hold it and the publish would
// write another name than the one shown. A name made shorter never ends in
// half a character.
class BodyNameRule
{
    Q_DECLARE_TR_FUNCTIONS(BodyNameRule)

public:
    // Well past any name a user gives.
    static constexpr int maximumLength = 256;

    // Why the name may not be, a clause for a sentence ("the name is longer
    // than 256 characters"); empty when it may.
    static QString refusal(const QString &name);
    // The name the rule lets in nearest to the one given: each lone
    // surrogate replaced by U+FFFD, as the name is shown, and the longest
    // start of that within the bound; halved and cut, where given, tell
    // whether it was either.
    static QString fitted(const QString &name, bool *halved = nullptr, bool *cut = nullptr);
    // "base (number)", the base shortened as far as the number needs.
    static QString numbered(const QString &base, qint64 number);
};
