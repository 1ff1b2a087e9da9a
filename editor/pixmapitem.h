#pragma once

#include <QGraphicsPixmapItem>
#include <QPoint>

#include <functional>
#include <optional>

// The tracer's image. A press picks the pixel where tracing starts, in the
// image's own pixels (y down); a right-button press asks for the automatic
// start instead, and hands no pixel. The press goes no further.
class PixmapItem : public QGraphicsPixmapItem
{
public:
    using StartPointHandler = std::function<void(const std::optional<QPoint> &pixel)>;

    PixmapItem(const QPixmap &pixmap, const StartPointHandler &onStartPoint);

    // Nearest whole pixel, halves away from zero, kept inside the int range.
    static QPoint pixelAt(const QPointF &position);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    StartPointHandler m_onStartPoint;
};
