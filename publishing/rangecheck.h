#pragma once

#include <QCoreApplication>
#include <QString>

// The engine's range tag counts with an int from its start by its step while
// below its stop, and hands no control back while its body neither writes
// nor loads. A step of 0 or less loops for ever, and so does a count whose
// last step passes the int's largest value: the counter wraps and never
// meets the stop. A template is refused before it is parsed when a range tag
// in its text (inside a comment too) has
// - a step that is not a positive whole number written out, unquoted (the
//   engine counts a quoted one as 0);
// - a bound written out that the counter cannot hold, or a stop that the
//   last step would pass the counter's largest value from;
// - a step above 1 towards a stop that is not written out;
// - more turns than allowed, when both bounds are written out.
// Bounds from the data with a step of 1 cannot wrap; their count is not
// bounded here.
class RangeCheck
{
    Q_DECLARE_TR_FUNCTIONS(RangeCheck)

public:
    // What the template does wrong with the first such tag, to follow the
    // template's name ("steps a range by ..."); empty when it does nothing.
    static QString refusal(const QString &text, qint64 maxTurns);
};
