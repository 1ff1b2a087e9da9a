#include "bodynamerule.h"

#include "outsidetext.h"

QString BodyNameRule::refusal(const QString &name)
{
    if (name.size() > maximumLength)
        return tr("the name is longer than %1 characters").arg(maximumLength);
    if (withWholeCharacters(name) != name)
        return tr("the name holds half of a character (a lone surrogate)");
    return QString();
}

QString BodyNameRule::fitted(const QString &name)
{
    const QString whole = withWholeCharacters(name);
    return whole.left(OutsideText::fittingLength(whole, maximumLength));
}

QString BodyNameRule::withWholeCharacters(const QString &name)
{
    QString whole = name;
    for (int index = 0; index < whole.size(); ++index) {
        const QChar unit = whole.at(index);
        if (unit.isHighSurrogate() && index + 1 < whole.size()
            && whole.at(index + 1).isLowSurrogate()) {
            ++index;
        } else if (unit.isSurrogate()) {
            whole[index] = QChar::ReplacementCharacter;
        }
    }
    return whole;
}

QString BodyNameRule::numbered(const QString &base, qint64 number)
{
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    const int room = maximumLength - suffix.size();
    return base.left(OutsideText::fittingLength(base, room)) + suffix;
}
