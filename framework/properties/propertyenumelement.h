#pragma once

#include <QString>

// One element of an enumeration: a shown text, an identifying name and a
// number that travels with every copy. Equality looks at text and name only;
// the number is never compared.
class PropertyEnumElement
{
public:
    PropertyEnumElement() = default;
    PropertyEnumElement(const QString &text, const QString &name) : m_text(text), m_name(name) { }
    PropertyEnumElement(const QString &text, const QString &name, int number)
        : m_text(text), m_name(name), m_number(number)
    {
    }

    QString text() const { return m_text; }
    QString name() const { return m_name; }
    int number() const { return m_number; }

    bool operator==(const PropertyEnumElement &other) const
    {
        return m_text == other.m_text && m_name == other.m_name;
    }
    bool operator!=(const PropertyEnumElement &other) const { return !(*this == other); }

private:
    QString m_text;
    QString m_name;
    int m_number = -1;
};
