/*
 * Checks or repairs parameter values against the definition that a store gives for their key.
 * offered and refusal leave a value as it came and answer with a reason, while fitted changes what
 * breaks the rule and describes the change. Number types go to ParameterBounds, and texts and
 * lists of texts to ParameterValueRule. fitEach applies fitted to a whole map, and fitHeld does so
 * for the values a store already has.
 */
#include "parametervalue.h"

#include "fitnotices.h"
#include "genericdataprovider.h"
#include "genericparameter.h"
#include "numbertext.h"
#include "outsidetext.h"
#include "parameterbounds.h"
#include "parametervaluerule.h"

#include <limits>
#include <utility>

namespace {

// A null definition counts as unbounded, so a key without one meets the text rule alone.
bool isBoundedNumber(const GenericParameter *definition)
{
    return definition && ParameterBounds::isNumberType(definition->parameterType());
}

QString shownKey(const QString &key)
{
    return OutsideText::shown(key, OutsideText::name);
}

bool isOwnKey(const GenericDataProvider &store, const QString &key)
{
    return DocumentKeys::of(store.scope()).contains(key);
}

} // namespace

ParameterValue::ParameterValue(QString key, QVariant value)
    : m_key(std::move(key)), m_value(std::move(value))
{
}

std::optional<ParameterValue> ParameterValue::offered(const GenericDataProvider &store,
                                                      const QString &key, const QVariant &value,
                                                      QString *refusal)
{
    // Asked before the definition is looked up, so a key of the document's own is refused whatever
    // the value is.
    if (isOwnKey(store, key)) {
        *refusal = tr("%1 is a value of the document's own, not a parameter").arg(shownKey(key));
        return std::nullopt;
    }
    *refusal = ParameterValue::refusal(store.definition(key), value);
    if (!refusal->isEmpty())
        return std::nullopt;
    return ParameterValue(key, value);
}

QString ParameterValue::refusal(const GenericParameter *definition, const QVariant &value)
{
    const QString reason = ParameterValueRule::refusal(value);
    // The text rule answers first: an overlong string offered to a number parameter is told its
    // length. An invalid value passes without asking the bounds.
    if (reason.isEmpty() && value.isValid() && isBoundedNumber(definition))
        return ParameterBounds::of(*definition).refusal(value);
    return reason;
}

Fitted<ParameterValue> ParameterValue::fitted(const GenericDataProvider &store,
                                              const QString &key, const QVariant &value)
{
    if (isOwnKey(store, key))
        return {ParameterValue(key, QVariant()), {}};
    // An unset value stays unset, with no notice, and is not measured against the bounds.
    if (!value.isValid())
        return {ParameterValue(key, value), {}};
    const GenericParameter *definition = store.definition(key);
    const QString subject = tr("The value of parameter %1").arg(shownKey(key));
    if (!isBoundedNumber(definition)) {
        bool halved = false;
        bool cut = false;
        const QVariant fitted = ParameterValueRule::fitted(value, &halved, &cut);
        // An empty string stands for a change that did not happen. The test below relies on
        // FitNotices::of leaving those out.
        const QStringList changes = FitNotices::of(
            {halved ? FitNotices::halfCharacter(subject) : QString(),
             cut ? FitNotices::cut(subject, ParameterValueRule::maximumTextLength) : QString()});
        if (changes.isEmpty())
            return {ParameterValue(key, fitted), {}};
        // A text both repaired and cut still gives a single entry, the two sentences joined.
        return {ParameterValue(key, fitted), {changes.join(QLatin1Char(' '))}};
    }
    const ParameterBounds bounds = ParameterBounds::of(*definition);
    const QString reason = bounds.refusal(value);
    if (reason.isEmpty())
        return {ParameterValue(key, value), {}};
    const std::optional<double> number = bounds.numberOf(value);
    const double none = std::numeric_limits<double>::quiet_NaN();
    // NaN stands for "no number", both for the value and for a default that is none itself. With a
    // maximum of 1000, a value of 1500 comes out as 1000, and the notice gives the reason and the
    // 1000.
    const double fallback = bounds.numberOf(definition->defaultValue()).value_or(none);
    const double within = bounds.bounded(number.value_or(none), fallback);
    // The cast to qlonglong drops a fraction, so bounded must already have rounded for a whole
    // type. The convert then gives the variant the type that the parameter's row stores.
    QVariant fitted = bounds.isInteger() ? QVariant(qlonglong(within)) : QVariant(float(within));
    fitted.convert(ParameterTypeRow::of(definition->parameterType()).stored);
    return {ParameterValue(key, fitted),
            {tr("%1 was %2 and was brought to %3.")
                 .arg(subject, reason, NumberText::shortest(within))}};
}

FittedValues ParameterValue::fitEach(QHash<QString, QVariant> values,
                                     const GenericDataProvider &store)
{
    QStringList changes;
    // The loop header does not step, because erase already returns the next entry.
    for (auto it = values.begin(); it != values.end();) {
        if (isOwnKey(store, it.key())) {
            it = values.erase(it);
            continue;
        }
        const Fitted<ParameterValue> made = fitted(store, it.key(), it.value());
        // Without a notice fitted has returned the value as it was, so the entry can stay
        // untouched.
        if (!made.notices.isEmpty()) {
            it.value() = made.value.value();
            changes.append(made.notices);
        }
        ++it;
    }
    return FittedValues(std::move(values), std::move(changes));
}

QStringList ParameterValue::fitHeld(GenericDataProvider &store)
{
    // All values are fitted on a map of their own before the store is written once.
    const FittedValues fitted = fitEach(store.values(), store);
    store.setValues(fitted);
    return fitted.notices();
}
