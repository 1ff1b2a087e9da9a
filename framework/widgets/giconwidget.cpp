/*
 * Holds an icon and repaints the widget when a new one is set.
 */
#include "giconwidget.h"

#include <QPainter>

GIconWidget::GIconWidget(QWidget *parent) : QWidget(parent) { }

void GIconWidget::setIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

void GIconWidget::paintEvent(QPaintEvent *)
{
    const QPixmap pixmap = m_icon.pixmap(size(), QIcon::Normal, QIcon::Off);
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    // QIcon may return a pixmap smaller than requested; drawing into rect() stretches it.
    painter.drawPixmap(rect(), pixmap);
}
