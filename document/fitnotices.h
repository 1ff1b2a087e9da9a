#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The sentences that tell how a stranger's value was brought within its
// rule, each about the subject its caller names ("The value of parameter
// density"), so that every kind says the same change in the same words.
// A subject left empty asks for no notice: each gives an empty text then.
class FitNotices
{
    Q_DECLARE_TR_FUNCTIONS(FitNotices)

public:
    // A lone surrogate replaced by U+FFFD.
    static QString halfCharacter(const QString &subject);
    // A text cut at its bound of characters.
    static QString cut(const QString &subject, int maximumLength);
    // A coordinate past CoordinateRange brought within.
    static QString coordinates(const QString &subject);
    // The sentences that are not empty.
    static QStringList of(const QStringList &sentences);
};
