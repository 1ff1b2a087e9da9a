/*
 * Turns resource paths into icons and picture files into pixmaps sized for a given pixel ratio.
 */
#include "iconhelpers.h"

#include "brvicons.h"
#include "gsvgiconengine.h"

#include <QFileInfo>
#include <QtMath>

QIcon svgIcon(const QString &path)
{
    initBrvIcons();
    return QIcon(new GSvgIconEngine(path));
}

QPixmap pixmapAtFirstSize(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return QPixmap();
    return icon.pixmap(sizes.constFirst(), QIcon::Normal, QIcon::Off);
}

QString hiDpiPath(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QPixmap loadHiDpiPixmap(const QString &path, int width, int height, double ratio)
{
    const bool plain = qFuzzyCompare(ratio, 1.0) && QFileInfo::exists(path);
    QPixmap pixmap(plain ? path : hiDpiPath(path));
    if (pixmap.isNull())
        return pixmap;
    if (width < 1 || height < 1) {
        // A picture 48 pixels wide that loads with pixel ratio 2 counts as 24 logical pixels.
        width = int(pixmap.width() / pixmap.devicePixelRatio());
        height = int(pixmap.height() / pixmap.devicePixelRatio());
    }
    const QSize target(qRound(width * ratio), qRound(height * ratio));
    if (pixmap.size() != target) {
        // Keeping the proportions can leave one side short of the target: 40x20 fitted into 32x32
        // gives 32x16.
        pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    return pixmap;
}
