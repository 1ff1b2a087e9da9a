/*
 * Turns a mouse press on the image into a start pixel, or into none, for the handler given at
 * construction, which is called unchecked and so must not be empty.
 */
#include "pixmapitem.h"

#include <QGraphicsSceneMouseEvent>

#include <cmath>
#include <limits>

namespace {

int roundedCoordinate(double value)
{
    const double rounded = std::round(value);
    // Converting NaN or a value beyond the int range to int is undefined, so NaN becomes 0 and the
    // rest is clamped before the cast.
    if (std::isnan(rounded))
        return 0;
    return static_cast<int>(qBound(double(std::numeric_limits<int>::min()), rounded,
                                   double(std::numeric_limits<int>::max())));
}

} // namespace

PixmapItem::PixmapItem(const QPixmap &pixmap, const StartPointHandler &onStartPoint)
    : QGraphicsPixmapItem(pixmap), m_onStartPoint(onStartPoint)
{
    // A click beside an opaque area must reach the item too.
    setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}

QPoint PixmapItem::pixelAt(const QPointF &position)
{
    return QPoint(roundedCoordinate(position.x()), roundedCoordinate(position.y()));
}

void PixmapItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        m_onStartPoint(std::nullopt);
    else
        m_onStartPoint(pixelAt(event->pos()));
}
