/*
 * Keeps one constant row per parameter type, with its text, the QVariant type that stores it, its
 * integer range and its published form. of uses the enumeration's value as the index of the row,
 * while named compares the texts one by one. The order of the table is therefore part of the
 * lookup and is checked at compile time.
 */
#include "parametertype.h"

#include <iterator>
#include <limits>

namespace {

using Published = ParameterTypeRow::Published;

constexpr qint64 intLowest = std::numeric_limits<qint32>::min();
constexpr qint64 intHighest = std::numeric_limits<qint32>::max();
// 4294967295 does not fit a qint32, hence the 64-bit limits.
constexpr qint64 uintHighest = std::numeric_limits<quint32>::max();
constexpr qint64 uint16Highest = std::numeric_limits<quint16>::max();

// In the order of ParameterType, which is also the order the loader's
// description compares the type texts in.
constexpr ParameterTypeRow rows[] = {
    {ParameterType::Float, "float", QMetaType::Float, 0, 0, Published::Float},
    {ParameterType::Bool, "bool", QMetaType::Bool, 0, 0, Published::Bool},
    {ParameterType::Int, "int", QMetaType::Int, intLowest, intHighest, Published::Integer},
    {ParameterType::UInt, "uint", QMetaType::UInt, 0, uintHighest, Published::Integer},
    {ParameterType::UInt16, "uint16", QMetaType::Int, 0, uint16Highest, Published::Integer},
    {ParameterType::Bitfield, "bitfield", QMetaType::UnknownType, 0, 0, Published::TextList},
    {ParameterType::String, "string", QMetaType::QString, 0, 0, Published::Text},
    {ParameterType::Enum, "enum", QMetaType::QString, 0, 0, Published::Text},
};

constexpr bool rowsFollowTheEnumeration()
{
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        if (int(rows[index].type) != int(index))
            return false;
    }
    // Relies on Enum being the last enumerator: a new type goes before it, with its row at the
    // same place in the table.
    return std::size(rows) == std::size_t(ParameterType::Enum) + 1;
}
static_assert(rowsFollowTheEnumeration(), "one row per parameter type, in its order");

} // namespace

const ParameterTypeRow &ParameterTypeRow::of(ParameterType type)
{
    // There is no range check, so the value has to be a real enumerator.
    return rows[std::size_t(type)];
}

std::optional<ParameterType> ParameterTypeRow::named(const QString &text)
{
    for (const ParameterTypeRow &row : rows) {
        // The match is exact, so "Int" or " int" names no type.
        if (text == QLatin1String(row.name))
            return row.type;
    }
    return std::nullopt;
}
