#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QImage>
#include <QSize>

// A two-colour checkerboard whose squares keep their size in device pixels
// at every zoom, with an optional border drawn outside the area. The colours
// are read at paint time from a 2 x 2 pattern, so set them before showing.
class CheckeredBackgroundRect : public QGraphicsItem
{
public:
    CheckeredBackgroundRect(const QSize &size, int squareSize, QGraphicsItem *parent = nullptr);

    void setColors(const QColor &color1, const QColor &color2);
    void setBorder(bool enabled, int width, const QColor &color);
    QSize size() const { return m_size; }
    // Sends no geometry notification.
    void setSize(const QSize &size) { m_size = size; }
    void updatePattern();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    QSize m_size;
    double m_squareSize;
    bool m_borderEnabled = true;
    int m_borderWidth = 1;
    QColor m_borderColor = Qt::black;
    QColor m_color1 = Qt::white;
    QColor m_color2 = Qt::lightGray;
    QImage m_pattern;
};
