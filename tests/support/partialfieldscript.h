#pragma once

#include <QString>

#include <functional>

// An edit script run on a partial field and, beside it, on a plain line
// edit: the field is a validating line edit showing a value through
// FieldText with the check the parameter fields plug in, the value made of
// letters with marks (combining marks, skin tones, joiners), surrogate
// pairs, a lone surrogate and Hangul jamo, some letters with marks past the
// cap. The script types, deletes with BackSpace and Delete, selects and
// replaces, pastes and undoes at every position, as keys. After each step:
// the field's text is the plain edit's; with nothing hidden the value is
// that text; the shown units stand in the value where the field says; each
// hidden run whose letter no step could have removed or entered stays on
// its letter; the text first shown gives the first value back; and the
// field is flagged exactly when ParameterValueRule refuses the whole value.
// Shared by the property test and the fuzzer, which choose differently.
class PartialFieldScript
{
public:
    // A choice among count (at least 1) possibilities.
    using Choose = std::function<int(int count)>;

    // Runs one value and script; what broke a property, or empty. Values
    // near ParameterValueRule's bound only when nearBound.
    static QString run(const Choose &choose, int steps, bool nearBound);
};
