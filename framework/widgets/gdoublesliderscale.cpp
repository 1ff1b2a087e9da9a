/*
 * Maps slider positions to doubles through a table holding one value per position. The
 * constructors size it with reset and then fill it, and both lookups read from it.
 */
#include "gdoublesliderscale.h"

#include "sliderscaletables.h"

using namespace SliderScaleTables;

GDoubleSliderScale::GDoubleSliderScale() : GDoubleSliderScale(1.0, 100.0) { }

GDoubleSliderScale::GDoubleSliderScale(double min, double max)
{
    reset(min, max, builtInPositions);
    fillLinear(table, 0, builtInPositions, min, max);
}

GDoubleSliderScale::GDoubleSliderScale(double min, double mid, double max)
{
    reset(min, max, builtInPositions);
    // With 1, 10 and 100, the lower half of the slider covers 1 to 10 and the upper half 10 to
    // 100.
    const int half = builtInPositions / 2;
    fillLinear(table, 0, half, min, mid);
    fillLinear(table, half, half, mid, max);
}

GDoubleSliderScale::GDoubleSliderScale(double min, double max, double step1, double step2,
                                       int percent1, int percent2, int factor)
{
    reset(min, max, builtInPositions);
    fillThreeSegments(table, min, max, step1, step2, percent1, percent2, factor);
}

void GDoubleSliderScale::reset(double min, double max, int positions)
{
    m_minimum = min;
    m_maximum = max;
    m_positions = positions;
    resize(table, positions);
}

double GDoubleSliderScale::clamp(double v) const
{
    // The qualifier is needed: a bare clamp would find this one-argument member instead of the
    // helper.
    return SliderScaleTables::clamp(v, m_minimum, m_maximum);
}

int GDoubleSliderScale::positionOf(double v) const
{
    return SliderScaleTables::positionOf(table, v);
}
