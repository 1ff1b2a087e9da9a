#include "parametertextcheck.h"

#include "parametervaluerule.h"

#include <QCoreApplication>

int ParameterTextCheck::fieldLength()
{
    return ParameterValueRule::maximumTextLength + 1;
}

QString ParameterTextCheck::issue(const QString &text)
{
    const QString reason = ParameterValueRule::textRefusal(text);
    if (reason.isEmpty())
        return reason;
    return QCoreApplication::translate("ParameterTextCheck", "The value may not be %1.")
        .arg(reason);
}

GValidationStateList ParameterTextCheck::validate(QObject *, const QString &value)
{
    const QString message = issue(value);
    if (message.isEmpty())
        return {};
    return {GValidationState(GValidationState::Error, QString(), nullptr, message)};
}
