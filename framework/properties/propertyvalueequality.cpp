/*
 * Compares sizes and rectangles through QPointF's operator==; a rectangle matches when both its
 * top-left corner and its size do.
 */
#include "propertyvalueequality.h"

#include <QPointF>

namespace PropertyValueEquality {

bool equal(const QSizeF &a, const QSizeF &b)
{
    return QPointF(a.width(), a.height()) == QPointF(b.width(), b.height());
}

bool equal(const QRectF &a, const QRectF &b)
{
    return a.topLeft() == b.topLeft() && equal(a.size(), b.size());
}

} // namespace PropertyValueEquality
