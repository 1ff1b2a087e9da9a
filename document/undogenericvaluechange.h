#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

class GenericDataProvider;

// One change of one parameter value. Never merges: every change is an undo
// step of its own. Undo stores the old value even when it came from the
// default, so the key stays in the hash afterwards.
class UndoGenericValueChange : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(UndoGenericValueChange)

public:
    UndoGenericValueChange(GenericDataProvider *provider, const QString &key,
                           const QVariant &oldValue, const QVariant &newValue);
    ~UndoGenericValueChange() override;

    void undo() override;
    void redo() override;

private:
    GenericDataProvider *m_provider;
    QString m_key;
    QVariant m_oldValue;
    QVariant m_newValue;
};
