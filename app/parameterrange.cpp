/*
 * Works out numeric bounds in two steps: ofType gives the limits of the type, and of narrows them
 * by the definition's own bounds.
 */
#include "parameterrange.h"

#include "genericparameter.h"

namespace {

// The widest value the float editor shows without exponent.
constexpr double floatLimit = 99999999999999.0;

} // namespace

ParameterRange ParameterRange::ofType(const GenericParameter &parameter)
{
    const ParameterTypeRow &row = ParameterTypeRow::of(parameter.parameterType());
    if (row.isInteger())
        return {double(row.lowest), double(row.highest)};
    return {-floatLimit, floatLimit};
}

ParameterRange ParameterRange::of(const GenericParameter &parameter)
{
    ParameterRange range = ofType(parameter);
    const QVariant minimum = parameter.min();
    const QVariant maximum = parameter.max();
    // Only a pair with both ends given can cancel itself; a single bound still counts.
    if (!minimum.isNull() && !maximum.isNull() && minimum.toDouble() == maximum.toDouble())
        return range;
    // Both ends are clamped to this untouched copy, so a minimum already narrowed can't distort
    // the maximum. With type limits 0 to 255, bounds of -5 and 300 become 0 and 255, while 10 and
    // 3 fall through to the full limits.
    const ParameterRange limits = range;
    if (!minimum.isNull())
        range.minimum = qBound(limits.minimum, minimum.toDouble(), limits.maximum);
    if (!maximum.isNull())
        range.maximum = qBound(limits.minimum, maximum.toDouble(), limits.maximum);
    if (range.minimum > range.maximum)
        return limits;
    return range;
}
