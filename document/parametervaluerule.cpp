#include "parametervaluerule.h"

#include "outsidetext.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString fittedText(const QString &text, bool *cut)
{
    if (text.size() <= ParameterValueRule::maximumTextLength)
        return text;
    *cut = true;
    return text.left(OutsideText::fittingLength(text, ParameterValueRule::maximumTextLength));
}

} // namespace

QString ParameterValueRule::textRefusal(const QString &text)
{
    if (text.size() <= maximumTextLength)
        return QString();
    return QCoreApplication::translate("ParameterValueRule", "longer than %1 characters")
        .arg(maximumTextLength);
}

QString ParameterValueRule::refusal(const QVariant &value)
{
    if (value.userType() == QMetaType::QString)
        return textRefusal(value.toString());
    if (value.userType() == QMetaType::QStringList) {
        for (const QString &text : value.toStringList()) {
            const QString reason = textRefusal(text);
            if (!reason.isEmpty())
                return reason;
        }
    }
    return QString();
}

QVariant ParameterValueRule::fitted(const QVariant &value, bool *cut)
{
    if (value.userType() == QMetaType::QString)
        return fittedText(value.toString(), cut);
    if (value.userType() == QMetaType::QStringList) {
        QStringList texts = value.toStringList();
        for (QString &text : texts)
            text = fittedText(text, cut);
        return texts;
    }
    return value;
}
