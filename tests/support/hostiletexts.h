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

// What breaks the rules of OutsideText in a shown text, or empty: more
// characters or lines than the limits allow, more marks on a letter than
// OutsideText::maximumMarks, a control character, a bidirectional control,
// a lone surrogate, or a word longer than the unbroken run.
QString outsideTextFault(const QString &shown, const OutsideText::Limits &limits);
