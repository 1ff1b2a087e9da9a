#include "propertyvalueequality.h"

#include <algorithm>
#include <cmath>

namespace PropertyValueEquality {

namespace {

// The absolute tolerance next to zero and the relative one elsewhere.
const double zeroTolerance = 1e-12;
const double relativeScale = 1e12;

} // namespace

bool fuzzyEqual(double a, double b)
{
    if (a == 0 || b == 0)
        return std::abs(a - b) <= zeroTolerance;
    return std::abs(a - b) * relativeScale <= std::min(std::abs(a), std::abs(b));
}

bool equal(const QPointF &a, const QPointF &b)
{
    return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y());
}

bool equal(const QSizeF &a, const QSizeF &b)
{
    return fuzzyEqual(a.width(), b.width()) && fuzzyEqual(a.height(), b.height());
}

bool equal(const QRectF &a, const QRectF &b)
{
    return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y()) && fuzzyEqual(a.width(), b.width())
        && fuzzyEqual(a.height(), b.height());
}

} // namespace PropertyValueEquality
