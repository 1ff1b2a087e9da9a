#pragma once

#include <QList>

// The double twin of GIntSliderScale (without the powers-of-two form).
class GDoubleSliderScale
{
public:
    // Linear from 1.0 to 100.0 over 10000 positions.
    GDoubleSliderScale();
    GDoubleSliderScale(double min, double max);
    GDoubleSliderScale(double min, double mid, double max);
    // Arguments in the order of the integer form.
    GDoubleSliderScale(double min, double max, double step1, double step2, int percent1,
                       int percent2, int factor);

    void reset(double min, double max, int positions);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    int positions() const { return m_positions; }

    // Not-a-number gives the minimum.
    double clamp(double v) const;
    double valueAt(int position) const { return table.at(position); }
    int positionOf(double v) const;

private:
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    int m_positions = 0;
    QList<double> table;
};
