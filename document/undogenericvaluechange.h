#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

class GenericDataProvider;

// One change of one parameter value. Changes of one typed edit (a nonzero
// typedEdit, the same store and key) merge, so that one undo returns to the
// value before the typing; a merge back to that value leaves no step. Other
// changes never merge. Undo stores the old value even when it came from the
// default, so the key stays in the hash afterwards.
class UndoGenericValueChange : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(UndoGenericValueChange)

public:
    UndoGenericValueChange(GenericDataProvider *provider, const QString &key,
                           const QVariant &oldValue, const QVariant &newValue, int typedEdit = 0);
    ~UndoGenericValueChange() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    // Stores the value, within the rule of the key's definition now.
    void write(const QVariant &value);

    GenericDataProvider *m_provider;
    QString m_key;
    QVariant m_oldValue;
    QVariant m_newValue;
    int m_typedEdit;
};
