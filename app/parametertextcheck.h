#pragma once

#include "gpluggablevalidatorcallbackbase.h"

#include <QString>

#include <functional>

// The check a text field of a parameter plugs in: an error, so that the field
// writes nothing, for a value that ParameterValueRule refuses. The field may
// show only part of its value (FieldText): the rule is asked of the whole
// value the shown text stands for, never of the shown text, which holds
// fewer marks. The field holds one character past the bound, enough to show
// that a paste went over it.
class ParameterTextCheck : public GPluggableValidatorCallbackBase<QString>
{
public:
    // The whole value a text of the field stands for.
    using WholeValue = std::function<QString(const QString &text)>;

    explicit ParameterTextCheck(WholeValue wholeValue);

    // What a field may hold: the rule's bound and the one character past it.
    static int fieldLength();
    // The sentence a field shows for the value; empty when it may be one.
    static QString issue(const QString &value);

    GValidationStateList validate(QObject *widget, const QString &text) override;

private:
    WholeValue m_wholeValue;
};
