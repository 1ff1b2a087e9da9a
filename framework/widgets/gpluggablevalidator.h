#pragma once

#include "gpluggablevalidatorcallbackbase.h"

#include <QList>

// The checks plugged into one validating widget, a base of that widget.
// The holder owns them: there is no removal, each lives as long as the holder
// and is deleted once with it. Widgets name this base in their Qt class
// declaration (spelled GPluggableValidator<uint> for unsigned values), so
// qt_metacast finds it by that name.
template<typename T> class GPluggableValidator
{
public:
    GPluggableValidator() = default;
    GPluggableValidator(const GPluggableValidator &) = delete;
    GPluggableValidator &operator=(const GPluggableValidator &) = delete;
    virtual ~GPluggableValidator() { qDeleteAll(callbacks); }

    // Takes the check over.
    void addCallback(GPluggableValidatorCallbackBase<T> *check) { callbacks.append(check); }

    // The issues of every check, in the order the checks were added, each
    // check's issues in their order; widget is the holder under test.
    GValidationStateList runCallbacks(QObject *widget, const T &value) const
    {
        GValidationStateList issues;
        for (GPluggableValidatorCallbackBase<T> *check : callbacks) {
            if (check)
                issues.append(check->validate(widget, value));
        }
        return issues;
    }

private:
    QList<GPluggableValidatorCallbackBase<T> *> callbacks;
};
