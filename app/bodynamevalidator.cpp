/*
 * Accepts when the rule gives no reason; otherwise keeps it as a sentence: "too long" becomes "Too
 * long."
 */
#include "bodynamevalidator.h"

#include "bodynamerule.h"

QValidator::State BodyNameValidator::validate(QString &input, int &) const
{
    const QString refusal = BodyNameRule::refusal(input);
    if (refusal.isEmpty())
        return Acceptable;
    m_lastRefusal = refusal.at(0).toUpper() + refusal.mid(1) + QLatin1Char('.');
    return Invalid;
}
