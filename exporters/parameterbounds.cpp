/*
 * Decides which numbers a numeric parameter may hold and brings other numbers within that range. A
 * rule starts from the type's range, which of narrows by the definition's limits; refusal then
 * explains what is wrong with a number, and bounded replaces it by one that fits. Bounds and
 * values are both compared as doubles, with floats widened through their shortest decimal on
 * either side.
 */
#include "parameterbounds.h"

#include "genericparameter.h"
#include "numbertext.h"

#include <cmath>
#include <limits>

namespace {

// Whole numbers up to 2^53 convert to a double exactly; the publish writes
// no larger one as a float.
constexpr double exactIntegerLimit = 9007199254740992.0;

// The smallest magnitude a float holds, as the publish writes it (1e-45): a
// field shows a nearer one with hundreds of zeros.
double smallestFloat()
{
    return NumberText::shortestDouble(std::numeric_limits<float>::denorm_min());
}

// A definition's bound as the rule compares it; none where it gives none.
std::optional<double> boundOf(const QVariant &bound)
{
    if (bound.isNull())
        return std::nullopt;
    // Plain widening would turn 0.001f into 0.00100000004749745, and a typed 0.001 would fall
    // below that minimum.
    if (bound.userType() == QMetaType::Float)
        return NumberText::shortestDouble(bound.toFloat());
    return bound.toDouble();
}

} // namespace

ParameterBounds::ParameterBounds(double lowest, double highest, bool integer)
    : m_lowest(lowest), m_highest(highest), m_integer(integer)
{
}

bool ParameterBounds::isNumberType(ParameterType type)
{
    return type == ParameterType::Float || ParameterTypeRow::of(type).isInteger();
}

ParameterBounds ParameterBounds::ofType(ParameterType type)
{
    const ParameterTypeRow &row = ParameterTypeRow::of(type);
    if (row.isInteger())
        return ParameterBounds(double(row.lowest), double(row.highest), true);
    const double largest = NumberText::shortestDouble(std::numeric_limits<float>::max());
    return ParameterBounds(-largest, largest, false);
}

ParameterBounds ParameterBounds::of(const GenericParameter &parameter)
{
    ParameterBounds bounds = ofType(parameter.parameterType());
    const std::optional<double> minimum = boundOf(parameter.min());
    const std::optional<double> maximum = boundOf(parameter.max());
    // Any equal pair counts, so 5 and 5 leave the type's range as 0 and 0 do.
    if (minimum && maximum && *minimum == *maximum)
        return bounds;
    // The minimum is settled first and the maximum is then held at or above it, so lowest never
    // passes highest, which qBound relies on. For uint16, a minimum of 10 with a maximum of 5
    // gives 10 to 10, and a maximum of 70000 gives 65535.
    if (minimum)
        bounds.m_lowest = qBound(bounds.m_lowest, *minimum, bounds.m_highest);
    if (maximum)
        bounds.m_highest = qBound(bounds.m_lowest, *maximum, bounds.m_highest);
    return bounds;
}

std::optional<double> ParameterBounds::numberOf(const QVariant &value) const
{
    const int type = value.userType();
    if (type == QMetaType::Float)
        return NumberText::shortestDouble(value.toFloat());
    if (type == QMetaType::Double)
        return value.toDouble();
    // Kept apart from the signed types because toLongLong would turn values from 2^63 up negative.
    if (type == QMetaType::ULongLong) {
        const double number = double(value.toULongLong());
        // An integer type needs no limit here: its range ends at 4294967295 at most, so refusal
        // still turns larger numbers down.
        return m_integer || number <= exactIntegerLimit ? std::optional<double>(number)
                                                        : std::nullopt;
    }
    if (NumberText::isWholeType(type)) {
        const double number = double(value.toLongLong());
        return m_integer || std::abs(number) <= exactIntegerLimit ? std::optional<double>(number)
                                                                  : std::nullopt;
    }
    return std::nullopt;
}

QString ParameterBounds::refusal(double number) const
{
    // NaN has to go first: its comparisons with the bounds are all false, so a float rule would
    // accept it.
    if (std::isnan(number))
        return tr("no number");
    if (number < m_lowest)
        return tr("less than %1, its minimum").arg(NumberText::shortest(m_lowest));
    if (number > m_highest)
        return tr("more than %1, its maximum").arg(NumberText::shortest(m_highest));
    if (m_integer && std::trunc(number) != number)
        return tr("no whole number");
    if (!m_integer && number != 0 && std::abs(number) < smallestFloat())
        return tr("nearer to 0 than a float can be");
    return QString();
}

QString ParameterBounds::refusal(const QVariant &value) const
{
    const std::optional<double> number = numberOf(value);
    return number ? refusal(*number) : tr("no number");
}

double ParameterBounds::bounded(double number, double fallback) const
{
    // The fallback takes the place of the number before rounding and clamping, so it goes through
    // both.
    if (std::isnan(number))
        number = std::isnan(fallback) ? 0.0 : fallback;
    if (m_integer)
        number = std::round(number);
    else if (std::abs(number) < smallestFloat())
        number = 0;
    // Clamping comes last: with a highest of 10, 10.6 rounds to 11 and ends as 10.
    return qBound(m_lowest, number, m_highest);
}
