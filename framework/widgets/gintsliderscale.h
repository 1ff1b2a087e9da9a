#pragma once

#include <QList>

// Maps the positions of a number edit's slider to int values through a table,
// linearly, in two halves or in three segments of different steepness.
// A plain value; copies share the table until one of them changes it.
class GIntSliderScale
{
public:
    // Linear from 1 to 100 over 10000 positions.
    GIntSliderScale();
    GIntSliderScale(int min, int max);
    // Two linear halves meeting at mid (positions 4999 and 5000 hold it).
    GIntSliderScale(int min, int mid, int max);
    // A first segment rising by about step1 * factor over percent1 % of the
    // positions, a second starting one step2 higher over percent2 %, and a
    // linear rest up to max. Needs percent1 >= 1 and percent1 + percent2 <= 99.
    GIntSliderScale(int min, int max, int step1, int step2, int percent1, int percent2, int factor);

    // min, 2 min, 4 min, ... up to the last one not above max; min >= 1.
    static GIntSliderScale powersOfTwo(int min, int max);

    // Entries up to the new size stay, added ones are 0.
    void reset(int min, int max, int positions);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int positions() const { return m_positions; }

    // The minimum wins when it exceeds the maximum.
    int clamp(int v) const;
    // position in 0 .. positions() - 1.
    int valueAt(int position) const { return table.at(position); }
    int positionOf(int v) const;

private:
    int m_minimum = 0;
    int m_maximum = 0;
    int m_positions = 0;
    QList<int> table;
};
