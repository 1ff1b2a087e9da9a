/*
 * Turns a refusal from ParameterValueRule into a validation state: validate expands the shown text
 * to the whole value, and issue words the reason.
 */
#include "parametertextcheck.h"

#include "parametervaluerule.h"

#include <QCoreApplication>

#include <utility>

ParameterTextCheck::ParameterTextCheck(WholeValue wholeValue) : m_wholeValue(std::move(wholeValue))
{
}

int ParameterTextCheck::fieldLength()
{
    // Without the extra character the field would cut a long paste to a length the rule accepts.
    return ParameterValueRule::maximumTextLength + 1;
}

QString ParameterTextCheck::issue(const QString &value)
{
    const QString reason = ParameterValueRule::textRefusal(value);
    if (reason.isEmpty())
        return reason;
    return QCoreApplication::translate("ParameterTextCheck", "The value may not be %1.")
        .arg(reason);
}

GValidationStateList ParameterTextCheck::validate(QObject *, const QString &text)
{
    const QString message = issue(m_wholeValue(text));
    if (message.isEmpty())
        return {};
    return {GValidationState(GValidationState::Error, QString(), nullptr, message)};
}
