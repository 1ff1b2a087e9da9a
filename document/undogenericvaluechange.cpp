#include "undogenericvaluechange.h"

#include "genericdataprovider.h"
#include "parametervalue.h"

namespace {
// The merge id of typed value changes; typed shape and anchor changes have their own.
constexpr int typedValueChangeId = 1;
} // namespace

UndoGenericValueChange::UndoGenericValueChange(GenericDataProvider *provider, const QString &key,
                                               const QVariant &oldValue, const QVariant &newValue,
                                               int typedEdit)
    : m_provider(provider), m_key(key), m_oldValue(oldValue), m_newValue(newValue),
      m_typedEdit(typedEdit)
{
    setText(tr("value change (%1)").arg(key));
}

UndoGenericValueChange::~UndoGenericValueChange() = default;

void UndoGenericValueChange::undo()
{
    write(m_oldValue);
}

void UndoGenericValueChange::redo()
{
    write(m_newValue);
}

void UndoGenericValueChange::write(const QVariant &value)
{
    // The project may have changed exporter since: a value of the one
    // before comes back within the rule of the one now.
    m_provider->setValueDirect(ParameterValue::fitted(*m_provider, m_key, value).value);
    m_provider->valueChanged();
}

int UndoGenericValueChange::id() const
{
    return m_typedEdit != 0 ? typedValueChangeId : -1;
}

bool UndoGenericValueChange::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const UndoGenericValueChange *>(other);
    if (next->m_typedEdit != m_typedEdit || next->m_provider != m_provider || next->m_key != m_key)
        return false;
    m_newValue = next->m_newValue;
    setObsolete(GenericDataProvider::isSameValue(m_oldValue, m_newValue));
    return true;
}
