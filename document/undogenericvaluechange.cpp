#include "undogenericvaluechange.h"

#include "genericdataprovider.h"

UndoGenericValueChange::UndoGenericValueChange(GenericDataProvider *provider, const QString &key,
                                               const QVariant &oldValue, const QVariant &newValue)
    : m_provider(provider), m_key(key), m_oldValue(oldValue), m_newValue(newValue)
{
    setText(tr("value change (%1)").arg(key));
}

UndoGenericValueChange::~UndoGenericValueChange() = default;

void UndoGenericValueChange::undo()
{
    m_provider->setValueDirect(m_key, m_oldValue);
    m_provider->valueChanged();
}

void UndoGenericValueChange::redo()
{
    m_provider->setValueDirect(m_key, m_newValue);
    m_provider->valueChanged();
}
