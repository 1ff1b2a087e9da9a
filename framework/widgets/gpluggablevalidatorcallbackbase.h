#pragma once

#include "gvalidationstate.h"

class QObject;

// One check plugged into a validating widget from outside: it gets the widget
// under test and its value and returns issues that the widget adds to its own.
template<typename T> class GPluggableValidatorCallbackBase
{
public:
    GPluggableValidatorCallbackBase() = default;
    GPluggableValidatorCallbackBase(const GPluggableValidatorCallbackBase &) = delete;
    GPluggableValidatorCallbackBase &operator=(const GPluggableValidatorCallbackBase &) = delete;
    virtual ~GPluggableValidatorCallbackBase() = default;

    virtual GValidationStateList validate(QObject *widget, const T &value) = 0;
};
