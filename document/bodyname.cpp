#include "bodyname.h"

#include "bodynamerule.h"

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
