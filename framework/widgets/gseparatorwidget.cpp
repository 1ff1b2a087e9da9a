/*
 * Paints two one-pixel rows over the current width, black above white, with gradients rebuilt on
 * each paint so they follow a resize.
 */
#include "gseparatorwidget.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int separatorHeight = 2;
constexpr int middleAlpha = 196;
} // namespace

GSeparatorWidget::GSeparatorWidget(QWidget *parent) : QWidget(parent)
{
    setMaximumHeight(separatorHeight);
}

QSize GSeparatorWidget::minimumSizeHint() const
{
    // Equals the maximum height, so a layout has no room to vary it; the width may shrink to 1.
    return QSize(1, separatorHeight);
}

void GSeparatorWidget::paintEvent(QPaintEvent *)
{
    const int w = width();
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0, 0));

    QLinearGradient dark(0, 0, w, 0);
    dark.setColorAt(0, QColor(0, 0, 0, 0));
    // At width 200 the alpha at x = 50 is about 98, half of 196.
    dark.setColorAt(0.5, QColor(0, 0, 0, middleAlpha));
    dark.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, 0, w, 1), dark);

    // The light row ends opaque, unlike the dark one.
    QLinearGradient light(0, 0, w, 0);
    light.setColorAt(0, QColor(255, 255, 255, 0));
    light.setColorAt(0.5, QColor(255, 255, 255, middleAlpha));
    light.setColorAt(1, QColor(255, 255, 255, 255));
    painter.fillRect(QRect(0, 1, w, 1), light);
}
