#pragma once

#include <QGraphicsPixmapItem>
#include <QPoint>

#include <functional>

// The tracer's image. A press picks the pixel where tracing starts, in the
// image's own pixels (y down); the press goes no further.
class PixmapItem : public QGraphicsPixmapItem
{
public:
    using StartPointHandler = std::function<void(const QPoint &pixel)>;

    PixmapItem(const QPixmap &pixmap, const StartPointHandler &onStartPoint);

    // Nearest whole pixel, halves away from zero, kept inside the int range.
    static QPoint pixelAt(const QPointF &position);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    StartPointHandler m_onStartPoint;
};
