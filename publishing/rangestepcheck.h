#pragma once

#include <QString>

// The engine's range tag counts from start to stop by its step and never
// hands control back while its body neither writes nor loads: a step of 0,
// or a negative one, loops for ever. A template is refused before it is
// parsed when a range tag in its text has a step that is not a positive
// whole number written out, unquoted (the engine counts a quoted one as 0);
// a tag inside a comment counts too.
class RangeStepCheck
{
public:
    // True when some range tag of the template text has such a step.
    static bool hasUnsafeStep(const QString &text);
};
