#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

// The type of a parameter definition, named in exporter.xml by the exact
// text of its "type" element. There is no member for an unknown text: the
// loader refuses one, so nothing after it meets a type it does not know.
enum class ParameterType { Float, Bool, Int, UInt, UInt16, Bitfield, String, Enum };

// Everything a parameter's type decides, one row per type: the QVariant type
// its limits and default are held in,
// the range of an integer value, and the form a value takes in the template
// data. The editor that shows each type is chosen by a switch over
// ParameterType in GenericSettingsField, so that the compiler names a type
// without one.
struct ParameterTypeRow
{
    // The form of a value in the template data.
    enum class Published { Float, Integer, Bool, Text, TextList };

    ParameterType type;
    // The "type" text of exporter.xml.
    const char *name;
    // The type of the definition's limits and default, and of the integers the
    // editors write; UnknownType for a type whose default is no value.
    QMetaType::Type stored;
    // The range of an integer value; both 0 for the other types.
    qint64 lowest;
    qint64 highest;
    Published published;

    bool isInteger() const { return published == Published::Integer; }
    QString typeName() const { return QString::fromLatin1(name); }

    static const ParameterTypeRow &of(ParameterType type);
    // The type whose name is exactly the text; none for any other text.
    static std::optional<ParameterType> named(const QString &text);
};
