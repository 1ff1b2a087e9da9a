#include "gcolorbutton.h"

#include <QColorDialog>
#include <QPainter>

namespace {

constexpr int swatchInset = 2;

} // namespace

GColorButton::GColorButton(QWidget *parent) : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &GColorButton::chooseColor);
}

void GColorButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void GColorButton::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this);
    if (chosen.isValid())
        setColor(chosen);
}

void GColorButton::paintEvent(QPaintEvent *)
{
    const QRect swatch =
        rect().adjusted(swatchInset, swatchInset, -swatchInset, -swatchInset);
    QPainter painter(this);
    if (m_color.isValid())
        painter.fillRect(swatch, m_color);
    painter.setPen(palette().color(QPalette::Mid));
    // A 1-pixel pen outlines to the right of and below the rectangle it is
    // given; one pixel less keeps the outline on the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
