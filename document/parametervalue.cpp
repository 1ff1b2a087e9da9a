#include "parametervalue.h"

#include "bodyname.h"
#include "bodynamerule.h"
#include "genericdataprovider.h"
#include "genericparameter.h"
#include "numbertext.h"
#include "outsidetext.h"
#include "parameterbounds.h"
#include "parametervaluerule.h"
#include "withinrange.h"

#include <limits>
#include <utility>

namespace {

bool isBoundedNumber(const GenericParameter *definition)
{
    return definition && ParameterBounds::isNumberType(definition->parameterType());
}

QString shownKey(const QString &key)
{
    return OutsideText::shown(key, OutsideText::name);
}

// The value of one of the document's own keys within its rule, where the key
// has one; a value the rule holds stays as it was stored.
QVariant ownValueWithin(const QString &key, const QVariant &value)
{
    if (key == DocumentKeys::bodyName() && !BodyNameRule::refusal(value.toString()).isEmpty())
        return BodyName::fitted(value.toString()).text();
    if (key == DocumentKeys::anchorPointAbs() && value.isValid()
        && !CoordinateRange::holds(value.toPointF()))
        return RangedPoint::fitted(value.toPointF()).value();
    return value;
}

} // namespace

ParameterValue::ParameterValue(QString key, QVariant value)
    : m_key(std::move(key)), m_value(std::move(value))
{
}

std::optional<ParameterValue> ParameterValue::offered(const GenericParameter *definition,
                                                      const QString &key, const QVariant &value,
                                                      QString *refusal)
{
    *refusal = ParameterValueRule::refusal(value);
    if (refusal->isEmpty() && value.isValid() && isBoundedNumber(definition))
        *refusal = ParameterBounds::of(*definition).refusal(value);
    if (!refusal->isEmpty())
        return std::nullopt;
    return ParameterValue(key, value);
}

ParameterValue ParameterValue::fitted(const GenericParameter *definition, const QString &key,
                                      const QVariant &value, QString *change)
{
    change->clear();
    if (!value.isValid())
        return ParameterValue(key, value);
    if (!isBoundedNumber(definition)) {
        bool halved = false;
        bool cut = false;
        const QVariant fitted = ParameterValueRule::fitted(value, &halved, &cut);
        QStringList changes;
        if (halved)
            changes << tr("The value of parameter %1 held half of a character (a lone "
                          "surrogate), which cannot be written; it was replaced by %2.")
                           .arg(shownKey(key))
                           .arg(QChar(QChar::ReplacementCharacter));
        if (cut)
            changes << tr("The value of parameter %1 was longer than %2 characters and was cut "
                          "there.")
                           .arg(shownKey(key))
                           .arg(ParameterValueRule::maximumTextLength);
        *change = changes.join(QLatin1Char(' '));
        return ParameterValue(key, fitted);
    }
    const ParameterBounds bounds = ParameterBounds::of(*definition);
    const QString reason = bounds.refusal(value);
    if (reason.isEmpty())
        return ParameterValue(key, value);
    const std::optional<double> number = bounds.numberOf(value);
    const double none = std::numeric_limits<double>::quiet_NaN();
    const double fallback = bounds.numberOf(definition->defaultValue()).value_or(none);
    const double within = bounds.bounded(number.value_or(none), fallback);
    QVariant fitted = bounds.isInteger() ? QVariant(qlonglong(within)) : QVariant(float(within));
    fitted.convert(ParameterTypeRow::of(definition->parameterType()).stored);
    *change = tr("The value of parameter %1 was %2 and was brought to %3.")
                  .arg(shownKey(key), reason, NumberText::shortest(within));
    return ParameterValue(key, fitted);
}

FittedValues ParameterValue::fitEach(QHash<QString, QVariant> values,
                                     const GenericDataProvider &store, ValueScope scope)
{
    const QStringList ownKeys = DocumentKeys::of(scope);
    QStringList changes;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (ownKeys.contains(it.key())) {
            it.value() = ownValueWithin(it.key(), it.value());
            continue;
        }
        QString change;
        const ParameterValue made = fitted(store.definition(it.key()), it.key(), it.value(), &change);
        if (change.isEmpty())
            continue;
        it.value() = made.value();
        changes.append(change);
    }
    return FittedValues(std::move(values), std::move(changes));
}

QStringList ParameterValue::fitHeld(GenericDataProvider &store, ValueScope scope)
{
    const FittedValues fitted = fitEach(store.values(), store, scope);
    store.setValues(fitted);
    return fitted.notices();
}
