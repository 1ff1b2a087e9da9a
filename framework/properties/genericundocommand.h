#pragma once

#include "genericundocommandbase.h"
#include "propertyvalueequality.h"

// Undoes and redoes by handing the old or the new value to one setter of the
// target. Successive commands merge only as a chain: same target and setter,
// and the later change starting where the earlier one ended, so one undo
// returns to the value before the whole chain. The target is not owned and
// must outlive the command.
template<typename Target, typename Setter, typename Value>
class GenericUndoCommand : public GenericUndoCommandBase
{
public:
    GenericUndoCommand(const QString &text, QUndoCommand *parent, int id, bool modifiesDocument,
                       Target *target, Setter setter, const Value &oldValue, const Value &newValue)
        : GenericUndoCommandBase(text, parent, id, modifiesDocument), m_target(target),
          m_setter(setter), m_oldValue(oldValue), m_newValue(newValue)
    {
    }

    void undo() override { (m_target->*m_setter)(m_oldValue); }
    void redo() override { (m_target->*m_setter)(m_newValue); }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *later = dynamic_cast<const GenericUndoCommand *>(other);
        if (!later || later->m_target != m_target || later->m_setter != m_setter
            || !PropertyValueEquality::equal(later->m_oldValue, m_newValue))
            return false;
        m_newValue = later->m_newValue;
        setText(later->text());
        return true;
    }

private:
    Target *m_target;
    Setter m_setter;
    Value m_oldValue;
    Value m_newValue;
};
