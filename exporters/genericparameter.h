#pragma once

#include "parametertype.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// One parameter definition of an exporter: the key, type, limits and default
// of a value that a document, body or fixture carries. Only ExporterLoader
// fills it in. min, max and the default stay null where the description
// leaves them out, and their QVariant type is the one the type's row names:
// "uint16" holds an int, "float" a float.
class GenericParameter
{
public:
    // An enum choice: (name, display name).
    using EnumValue = QPair<QString, QString>;

    explicit GenericParameter(ParameterType type);

    QString name() const { return m_name; }
    // The type's text, as exporter.xml names it.
    QString type() const { return ParameterTypeRow::of(m_type).typeName(); }
    ParameterType parameterType() const { return m_type; }
    QString displayName() const { return m_displayName; }
    QString description() const { return m_description; }
    QString shortDescription() const { return m_shortDescription; }
    QVariant min() const { return m_min; }
    QVariant max() const { return m_max; }
    QVariant defaultValue() const { return m_defaultValue; }
    bool bitfield() const { return m_bitfield; }
    qint32 size() const { return m_size; }
    QList<EnumValue> values() const { return m_values; }

private:
    friend class ExporterLoader;

    QString m_name;
    ParameterType m_type;
    QString m_displayName;
    QString m_description;
    QString m_shortDescription;
    QVariant m_min;
    QVariant m_max;
    QVariant m_defaultValue;
    bool m_bitfield;
    qint32 m_size;
    QList<EnumValue> m_values;
};
