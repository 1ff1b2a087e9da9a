/*
 * Checks, repairs and numbers names against one bound, counted in UTF-16 units, leaving the choice
 * of where a shortened text may end to OutsideText.
 */
#include "bodynamerule.h"

#include "outsidetext.h"
#include "wholecharacters.h"

QString BodyNameRule::refusal(const QString &name)
{
    if (name.size() > maximumLength)
        return tr("the name is longer than %1 characters").arg(maximumLength);
    if (WholeCharacters::of(name) != name)
        return tr("the name holds half of a character (a lone surrogate)");
    return QString();
}

QString BodyNameRule::fitted(const QString &name, bool *halved, bool *cut)
{
    const QString whole = WholeCharacters::of(name);
    if (halved)
        *halved = whole != name;
    if (cut)
        *cut = whole.size() > maximumLength;
    return whole.left(OutsideText::fittingLength(whole, maximumLength));
}

QString BodyNameRule::numbered(const QString &base, qint64 number)
{
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    // The suffix is kept whole and the base gives way: " (12)" takes 5 units, which leaves the
    // base 251 of the 256.
    const int room = maximumLength - suffix.size();
    return base.left(OutsideText::fittingLength(base, room)) + suffix;
}
