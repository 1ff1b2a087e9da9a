#pragma once

#include "gpluggablevalidatorcallbackbase.h"

#include <QString>

// The check a text field of a parameter plugs in: an error, so that the field
// writes nothing, for a text that ParameterValueRule refuses. The field holds
// one character past the bound, enough to show that a paste went over it.
class ParameterTextCheck : public GPluggableValidatorCallbackBase<QString>
{
public:
    // What a field may hold: the rule's bound and the one character past it.
    static int fieldLength();
    // The sentence a field shows for the text; empty when the text may be a
    // value.
    static QString issue(const QString &text);

    GValidationStateList validate(QObject *widget, const QString &value) override;
};
