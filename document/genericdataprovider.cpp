/*
 * Keeps values by name and sends each change down one path. A raw value is first made into a
 * ParameterValue against this store; setValue then drops it if nothing would change, and otherwise
 * writes it directly or pushes an undo command. Lookups fall back to the subclass's default.
 */
#include "genericdataprovider.h"

#include "fittedvalues.h"
#include "parametervalue.h"
#include "providerguard.h"
#include "undogenericvaluechange.h"

GenericDataProvider::GenericDataProvider() = default;

GenericDataProvider::GenericDataProvider(const GenericDataProvider &other)
    : m_values(other.m_values), m_undoEnabled(other.m_undoEnabled)
{
}

GenericDataProvider &GenericDataProvider::operator=(const GenericDataProvider &other)
{
    // The guard list is left alone: guards follow the object, not its values, so those pointing
    // here stay registered.
    m_values = other.m_values;
    m_undoEnabled = other.m_undoEnabled;
    return *this;
}

GenericDataProvider::~GenericDataProvider()
{
    for (ProviderGuard *guard : qAsConst(m_guards))
        guard->m_provider = nullptr;
}

QVariant GenericDataProvider::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // The default is asked for on each lookup and not stored, so an unset key follows a change of
    // default.
    return it != m_values.constEnd() ? it.value() : defaultValue(key);
}

void GenericDataProvider::setValue(const QString &key, const QVariant &value)
{
    setTypedValue(key, value, 0);
}

const GenericParameter *GenericDataProvider::definition(const QString &) const
{
    return nullptr;
}

void GenericDataProvider::setTypedValue(const QString &key, const QVariant &value, int typedEdit)
{
    // The fields refuse such a value with the reason before it gets here.
    QString refusal;
    // The reason for a refusal is dropped here; a refused value leaves the store as it was.
    const std::optional<ParameterValue> made
        = ParameterValue::offered(*this, key, value, &refusal);
    if (made)
        setValue(*made, typedEdit);
}

void GenericDataProvider::setValue(const ParameterValue &made, int typedEdit)
{
    const QString key = made.key();
    const QVariant value = made.value();
    if (isOwnKey(key))
        return;
    const auto it = m_values.constFind(key);
    // A missing entry equals only an invalid value, not the default: with a default of 5 and
    // nothing stored, setting 5 is still a change and gets recorded.
    if (it == m_values.constEnd() ? !value.isValid() : isSameValue(it.value(), value))
        return;
    // Without undo the value is written at once, and valueChanged is not called from here.
    if (!m_undoEnabled) {
        setValueDirect(made);
        return;
    }
    // The old value handed over is the effective one, so it is the default when nothing was
    // stored.
    pushUndoCommand(new UndoGenericValueChange(this, key, this->value(key), value, typedEdit));
}

void GenericDataProvider::setValueDirect(const ParameterValue &made)
{
    const QString key = made.key();
    // Undoing the first change of a value without a default leaves nothing
    // stored, as before it.
    if (isOwnKey(key) || !made.value().isValid()) {
        m_values.remove(key);
        return;
    }
    m_values.insert(key, made.value());
}

void GenericDataProvider::setValues(const FittedValues &values)
{
    m_values = values.values();
}

bool GenericDataProvider::isOwnKey(const QString &key) const
{
    return DocumentKeys::of(scope()).contains(key);
}

void GenericDataProvider::removeValue(const QString &key)
{
    m_values.remove(key);
}

bool GenericDataProvider::isSameValue(const QVariant &a, const QVariant &b)
{
    // Types must match first, which lets the conversions below compare like with like.
    if (a.userType() != b.userType())
        return false;
    // QVariant's own == calls numbers equal within a fuzz of twelve digits,
    // so that 0.30000000000000004 typed over 0.3 would write nothing.
    if (a.userType() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    if (a.userType() == QMetaType::Float)
        return a.toFloat() == b.toFloat();
    return a == b;
}
