#pragma once

#include "propertydescription.h"

// A description whose property holds a value of type T, starting at the
// default value.
template<typename T> class PropertyDescriptionT : public PropertyDescription
{
public:
    PropertyDescriptionT(const QString &name, const QString &label, const QString &toolTip,
                         const T &defaultValue)
        : PropertyDescription(name, label, toolTip), m_defaultValue(defaultValue)
    {
    }

    const T &defaultValue() const { return m_defaultValue; }
    virtual void setDefaultValue(const T &value) { m_defaultValue = value; }

private:
    T m_defaultValue;
};
