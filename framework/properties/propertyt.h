#pragma once

#include "genericundocommand.h"
#include "gproject.h"
#include "gundostack.h"
#include "property.h"
#include "propertyvalueequality.h"

// A property holding one value of type T. Every setter first compares with
// the value held, by the equality of T (fuzzy for the Qt geometry types,
// never equal for NaN), so a change that changes nothing pushes no command
// and tells nobody.
template<typename T> class PropertyT : public Property
{
public:
    using ValueType = T;
    using Setter = void (PropertyT::*)(const T &);
    using UndoCommand = GenericUndoCommand<PropertyT, Setter, T>;

    PropertyT(GProject *owner, const T &initialValue) : Property(owner), m_value(initialValue) { }

    T value() const { return m_value; }

    bool valueEquals(Property &other) override
    {
        const auto *typed = dynamic_cast<const PropertyT *>(&other);
        return typed && PropertyValueEquality::equal(m_value, typed->m_value);
    }

    // Sets at once and notifies; the setter the undo commands call.
    void setValueWithoutUndo(const T &value)
    {
        if (PropertyValueEquality::equal(value, m_value))
            return;
        m_value = value;
        notifyObservers();
    }

    // Sets through a command on the owner's undo stack, which runs it at once
    // and may merge it into the previous change of this property. undoText
    // is shown as it is.
    virtual void setValue(const T &value, const QString &undoText)
    {
        if (PropertyValueEquality::equal(value, m_value))
            return;
        Q_ASSERT_X(owner(), "PropertyT::setValue", "a property without owner has no undo stack");
        owner()->undoStack()->push(new UndoCommand(undoText, nullptr, commandId(), true, this,
                                                   &PropertyT::setValueWithoutUndo, m_value,
                                                   value));
    }

private:
    T m_value;
};
