#pragma once

#include "documentkeys.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class FittedValues;
class GenericParameter;
class ParameterValue;
class ProviderGuard;
class QUndoCommand;

// The exporter's parameter values of the document, a body or a fixture: a
// hash from parameter name to value, with the exporter's default for keys
// that hold nothing. A user's change becomes one undo command on the
// document's stack; the Direct forms, setValues and copyValuesFrom write
// silently (readers, cloner, commands) and take only what was made within
// the rules: a ParameterValue, a hash FittedValues holds, another store's
// values. The document's own values (DocumentKeys: a body's name, sprites
// and anchor, the publish target) are no parameters and never stored here:
// the holders keep them as typed members, each set only as the type its
// rule makes, and a key of them offered here is refused.
// Values compare by type first, so the text "1" replacing the integer 1 is a
// change although QVariant's own == would call them equal. The store clears
// every ProviderGuard pointing to it when it is destroyed; a copy has none.
// A class deriving from it lists it as its last base: bases end in reverse
// order, so the guards are null before another base (an Observable, a
// QObject) announces the end.
class GenericDataProvider
{
public:
    GenericDataProvider();
    GenericDataProvider(const GenericDataProvider &other);
    GenericDataProvider &operator=(const GenericDataProvider &other);
    virtual ~GenericDataProvider();

    // A value was changed by an undo or a redo.
    virtual void valueChanged() = 0;
    // The document's stack takes the command and runs its redo.
    virtual void pushUndoCommand(QUndoCommand *command) = 0;
    virtual QVariant defaultValue(const QString &key) const = 0;
    // Whose parameters the store holds, and so which keys are its own.
    virtual ValueScope scope() const = 0;
    // The exporter's definition of the key in this store's scope; null for
    // a key it does not define.
    virtual const GenericParameter *definition(const QString &key) const;

    // The stored value, else defaultValue(key).
    QVariant value(const QString &key) const;
    // Does nothing with a value ParameterValue refuses against the key's
    // definition, and with a key of the holder's own.
    void setValue(const QString &key, const QVariant &value);
    // As setValue for a change typed into a field; typedEdit, not 0, names
    // one typed edit of one field: its consecutive changes of the key merge
    // into one undo step.
    void setTypedValue(const QString &key, const QVariant &value, int typedEdit);
    // The user's change, made against the key's definition; typedEdit as
    // above, 0 for a step of its own.
    void setValue(const ParameterValue &value, int typedEdit = 0);
    // An invalid value leaves nothing stored under the key.
    void setValueDirect(const ParameterValue &value);
    void removeValue(const QString &key);

    QHash<QString, QVariant> values() const { return m_values; }
    // Replaces every value.
    void setValues(const FittedValues &values);
    void copyValuesFrom(const GenericDataProvider &other) { m_values = other.m_values; }

    bool isUndoEnabled() const { return m_undoEnabled; }
    void setUndoEnabled(bool enabled) { m_undoEnabled = enabled; }

    // Equal type and equal value, a number to its last digit.
    static bool isSameValue(const QVariant &a, const QVariant &b);

private:
    // A value made for a store of another scope may name a key of this
    // one's own, which it never stores.
    bool isOwnKey(const QString &key) const;

    friend class ProviderGuard;
    // The tests' seam for a value no reader could produce.
    friend class HeldValues;

    QHash<QString, QVariant> m_values;
    bool m_undoEnabled = true;
    QList<ProviderGuard *> m_guards;
};
