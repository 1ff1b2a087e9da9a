#pragma once

#include "gpluggablevalidatorcallbackbase.h"

// The ready-made check that calls a member function of a composite widget,
// which must outlive the widget holding the check (its Qt parent does).
template<typename T, typename W>
class GPluggableValidatorCallback : public GPluggableValidatorCallbackBase<T>
{
public:
    using Check = GValidationStateList (W::*)(QObject *widget, T value);

    GPluggableValidatorCallback(W *object, Check check) : check(check), object(object) { }

    GValidationStateList validate(QObject *widget, const T &value) override
    {
        return (object->*check)(widget, value);
    }

private:
    Check check;
    W *object;
};
