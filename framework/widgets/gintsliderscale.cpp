/*
 * Builds the tables that translate slider positions into ints, leaving the filling and searching
 * to the SliderScaleTables helpers. The constructors first call reset, which sets the limits and
 * sizes the table, and then fill it.
 */
#include "gintsliderscale.h"

#include "sliderscaletables.h"

using namespace SliderScaleTables;

GIntSliderScale::GIntSliderScale() : GIntSliderScale(1, 100) { }

GIntSliderScale::GIntSliderScale(int min, int max)
{
    reset(min, max, builtInPositions);
    fillLinear(table, 0, builtInPositions, min, max);
}

GIntSliderScale::GIntSliderScale(int min, int mid, int max)
{
    reset(min, max, builtInPositions);
    // Both halves get the same number of positions however unequal their ranges: with 0, 10 and
    // 1000, half the travel covers 0 to 10.
    const int half = builtInPositions / 2;
    fillLinear(table, 0, half, min, mid);
    fillLinear(table, half, half, mid, max);
}

GIntSliderScale::GIntSliderScale(int min, int max, int step1, int step2, int percent1, int percent2,
                                 int factor)
{
    reset(min, max, builtInPositions);
    fillThreeSegments(table, min, max, step1, step2, percent1, percent2, factor);
}

GIntSliderScale GIntSliderScale::powersOfTwo(int min, int max)
{
    // 64 bits, so that doubling past the int range ends the list.
    QList<int> entries;
    // From 1 to 100 this gives 1, 2, 4 and so on up to 64, seven positions. A min of 0 ends the
    // loop at once, as doubling would never move it.
    for (qint64 v = min; v >= 1 && v <= max; v *= 2)
        entries.append(int(v));
    GIntSliderScale scale;
    // Sizes the default scale to the entries, so positions() matches the table assigned next.
    scale.reset(min, max, entries.size());
    scale.table = entries;
    return scale;
}

void GIntSliderScale::reset(int min, int max, int positions)
{
    m_minimum = min;
    m_maximum = max;
    m_positions = positions;
    resize(table, positions);
}

int GIntSliderScale::clamp(int v) const
{
    return SliderScaleTables::clamp(v, m_minimum, m_maximum);
}

int GIntSliderScale::positionOf(int v) const
{
    return SliderScaleTables::positionOf(table, v);
}
