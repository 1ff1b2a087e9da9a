/*
 * Both constructors open the SVG and hand it to render, which paints a device-pixel pixmap and
 * assigns it to the object itself.
 */
#include "gsvgpixmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

GSvgPixmap::GSvgPixmap(const QString &path)
{
    QSvgRenderer renderer(path);
    render(path, renderer, renderer.defaultSize());
}

GSvgPixmap::GSvgPixmap(const QString &path, const QSize &size)
{
    QSvgRenderer renderer(path);
    render(path, renderer, size);
}

// The path only names the source; the renderer already holds the document.
void GSvgPixmap::render(const QString &, QSvgRenderer &renderer, const QSize &size)
{
    const qreal ratio = qGuiApp->devicePixelRatio();
    // A size of 18 x 18 at ratio 1.5 gives 27 x 27 pixels.
    QPixmap pixmap(qRound(size.width() * ratio), qRound(size.height() * ratio));
    pixmap.fill(Qt::transparent);
    // An empty size gives a null pixmap, which no painter can draw on.
    if (!pixmap.isNull()) {
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    QPixmap::operator=(pixmap);
}
