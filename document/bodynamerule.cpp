#include "bodynamerule.h"

#include "outsidetext.h"

QString BodyNameRule::refusal(const QString &name)
{
    if (name.size() <= maximumLength)
        return QString();
    return tr("the name is longer than %1 characters").arg(maximumLength);
}

QString BodyNameRule::fitted(const QString &name)
{
    return name.left(OutsideText::fittingLength(name, maximumLength));
}

QString BodyNameRule::numbered(const QString &base, qint64 number)
{
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    const int room = maximumLength - suffix.size();
    return base.left(OutsideText::fittingLength(base, room)) + suffix;
}
