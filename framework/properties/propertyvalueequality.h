#pragma once

#include <QRectF>
#include <QSizeF>

// The value equality of properties and of their undo commands' merges. Every
// value type uses its own operator==, QPointF's fuzzy one included, except
// QSizeF and QRectF, whose Qt 5 operators treat a zero component differently
// from QPointF; here they compare each component the way QPointF does.
namespace PropertyValueEquality {

template<typename T> bool equal(const T &a, const T &b)
{
    return a == b;
}

bool equal(const QSizeF &a, const QSizeF &b);
bool equal(const QRectF &a, const QRectF &b);

} // namespace PropertyValueEquality
