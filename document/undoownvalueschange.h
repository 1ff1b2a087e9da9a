#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUndoCommand>

#include <utility>

// One undo step of a value a holder keeps itself (in a body's BodyValues,
// the project's publish target): the values before and after, of which the
// holder's silent setter writes back the key's own, then announced by its
// valueChanged, as a parameter's step is. The text names the key, as a
// parameter's does. The easy mistake is to put back the whole values: a
// decode may have changed the size since, which is no step.
template<typename Holder, typename Values> class UndoOwnValuesChange : public QUndoCommand
{
public:
    using Restore = void (Holder::*)(const QString &key, const Values &);

    UndoOwnValuesChange(const QString &key, Holder *holder, Restore restore, Values before,
                        Values after)
        : m_key(key), m_holder(holder), m_restore(restore), m_before(std::move(before)),
          m_after(std::move(after))
    {
        setText(QCoreApplication::translate("UndoGenericValueChange", "value change (%1)")
                    .arg(key));
    }

    void undo() override { write(m_before); }
    void redo() override { write(m_after); }

private:
    void write(const Values &values)
    {
        (m_holder->*m_restore)(m_key, values);
        m_holder->valueChanged();
    }

    QString m_key;
    Holder *m_holder;
    Restore m_restore;
    Values m_before;
    Values m_after;
};
