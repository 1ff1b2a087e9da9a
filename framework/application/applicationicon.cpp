/*
 * Renders one SVG into a separate image for each listed size and gathers the pixmaps into a single
 * icon, built anew on each call.
 */
#include "applicationicon.h"

#include "brvtools.h"
#include "qtpoolthreshold.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon ApplicationIcon::icon()
{
    initBrvTools();
    QSvgRenderer renderer(QStringLiteral(":/brv_tools/application.svg"));
    QIcon icon;
    for (const int size : sizes()) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would show wherever the drawing leaves
        // gaps.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Four bytes a pixel make 128 * 128 * 4 = 65536; raising largestSize past the threshold stops the
// build.
static_assert(qint64(ApplicationIcon::largestSize) * ApplicationIcon::largestSize * 4
                  <= QtPoolThreshold::units,
              "Qt would convert the largest icon on its pool");

const QList<int> &ApplicationIcon::sizes()
{
    static const QList<int> pixels {16, 24, 32, 48, 64, largestSize};
    return pixels;
}
