/*
 * Both ways in ask BodyNameRule: made() turns a text outside the rule away with the reason, while
 * fitted() changes the text until it is within.
 */
#include "bodyname.h"

#include "bodynamerule.h"
#include "fitnotices.h"

BodyName::Made BodyName::made(const QString &text)
{
    const QString refusal = BodyNameRule::refusal(text);
    if (!refusal.isEmpty())
        return {std::nullopt, refusal};
    return {BodyName(text), QString()};
}

BodyName BodyName::fitted(const QString &text)
{
    return BodyName(BodyNameRule::fitted(text));
}

Fitted<BodyName> BodyName::fitted(const QString &text, const QString &subject)
{
    bool halved = false;
    bool cut = false;
    const BodyName name(BodyNameRule::fitted(text, &halved, &cut));
    // Both notices can come at once, as for 300 units with a lone surrogate among them.
    return {name,
            FitNotices::of({halved ? FitNotices::halfCharacter(subject) : QString(),
                            cut ? FitNotices::cut(subject, BodyNameRule::maximumLength)
                                : QString()})};
}
