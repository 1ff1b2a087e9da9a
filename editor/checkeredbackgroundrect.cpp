/*
 * Fills an item's area with a checkerboard made from a 2 x 2 image used as a texture brush. paint
 * scales the painter until one image pixel covers one square, so the square size is fixed at paint
 * time while updatePattern decides the colours alone. setColors refreshes the image itself.
 */
#include "checkeredbackgroundrect.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

CheckeredBackgroundRect::CheckeredBackgroundRect(const QSize &size, int squareSize,
                                                 QGraphicsItem *parent)
    : QGraphicsItem(parent), m_size(size), m_squareSize(squareSize),
      m_pattern(2, 2, QImage::Format_ARGB32)
{
    // The image constructor leaves its pixels uninitialised, so the default colours are written
    // here.
    updatePattern();
}

void CheckeredBackgroundRect::setColors(const QColor &color1, const QColor &color2)
{
    m_color1 = color1;
    m_color2 = color2;
    updatePattern();
}

void CheckeredBackgroundRect::setBorder(bool enabled, int width, const QColor &color)
{
    m_borderEnabled = enabled;
    m_borderWidth = width;
    m_borderColor = color;
}

void CheckeredBackgroundRect::updatePattern()
{
    m_pattern.setPixelColor(0, 0, m_color1);
    m_pattern.setPixelColor(1, 1, m_color1);
    m_pattern.setPixelColor(0, 1, m_color2);
    m_pattern.setPixelColor(1, 0, m_color2);
}

QRectF CheckeredBackgroundRect::boundingRect() const
{
    return QRectF(0, 0, m_size.width(), m_size.height());
}

void CheckeredBackgroundRect::paint(QPainter *painter, const QStyleOptionGraphicsItem *,
                                    QWidget *)
{
    const double zoom = painter->transform().m11();
    // A side of squareSize / zoom is squareSize pixels on screen: size 8 at zoom 2 gives 4 scene
    // units, and a 100-wide area spans 25 image pixels.
    const double side = m_squareSize / zoom;
    const QRectF area = boundingRect();
    const QRectF patternArea(0, 0, m_size.width() / side, m_size.height() / side);

    // The pen straddles the area; the fill then covers its inner half.
    if (m_borderEnabled && m_borderWidth > 0) {
        painter->setPen(QPen(QBrush(m_borderColor), 2 * m_borderWidth / zoom, Qt::SolidLine,
                             Qt::SquareCap, Qt::BevelJoin));
        painter->drawRects(&area, 1);
    }

    painter->save();
    painter->scale(side, side);
    painter->fillRect(patternArea, QBrush(m_pattern));
    painter->restore();

    // A zero-width pen is one device pixel at every zoom; it comes after the fill, which would
    // hide its inner part.
    if (m_borderEnabled && m_borderWidth == 0) {
        painter->setClipping(false);
        painter->setPen(QPen(QBrush(m_borderColor), 0, Qt::SolidLine, Qt::SquareCap,
                             Qt::BevelJoin));
        painter->drawRects(&area, 1);
    }
}
