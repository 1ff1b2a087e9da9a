#include "parametervalue.h"

#include "genericdataprovider.h"
#include "genericparameter.h"
#include "numbertext.h"
#include "outsidetext.h"
#include "parameterbounds.h"
#include "parametervaluerule.h"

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
        bool cut = false;
        const QVariant fitted = ParameterValueRule::fitted(value, &cut);
        if (cut)
            *change = tr("The value of parameter %1 was longer than %2 characters and was cut "
                         "there.")
                          .arg(shownKey(key))
                          .arg(ParameterValueRule::maximumTextLength);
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

QStringList ParameterValue::fitEach(QHash<QString, QVariant> &values,
                                    const GenericDataProvider &store, ValueScope scope)
{
    const QStringList ownKeys = DocumentKeys::of(scope);
    QStringList changes;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (ownKeys.contains(it.key()))
            continue;
        QString change;
        const ParameterValue made = fitted(store.definition(it.key()), it.key(), it.value(), &change);
        if (change.isEmpty())
            continue;
        it.value() = made.value();
        changes.append(change);
    }
    return changes;
}

QStringList ParameterValue::fitHeld(GenericDataProvider &store, ValueScope scope)
{
    QHash<QString, QVariant> values = store.values();
    const QStringList changes = fitEach(values, store, scope);
    if (!changes.isEmpty())
        store.setValues(values);
    return changes;
}
