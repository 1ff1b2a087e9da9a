#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The value equality of properties and of their undo commands' merges. Every
// value type uses its own operator==, except the Qt geometry types, whose
// Qt 5 operators treat a zero component differently from QPointF; here all
// of them compare each component the way QPointF does.
namespace PropertyValueEquality {

// Equal when one side is exactly 0 and they differ by at most 1e-12, or when
// the difference is at most 1e-12 of the smaller magnitude; never for NaN.
bool fuzzyEqual(double a, double b);

template<typename T> bool equal(const T &a, const T &b)
{
    return a == b;
}

bool equal(const QPointF &a, const QPointF &b);
bool equal(const QSizeF &a, const QSizeF &b);
bool equal(const QRectF &a, const QRectF &b);

} // namespace PropertyValueEquality
