#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// A themed icon on a new GSvgIconEngine for the resource path (the embedded
// icons are registered first); icons are not shared between calls.
QIcon svgIcon(const QString &path);

// The icon's normal pixmap at its first available size; null when it offers
// no size.
QPixmap pixmapAtFirstSize(const QIcon &icon);

// The double-density file path: "@2x" before the file name's last ".", or at
// the end when the file name has none.
QString hiDpiPath(const QString &path);

// Loads the plain file when ratio is 1 and it exists, else its "@2x" form,
// and scales it smoothly to width x height logical pixels at that ratio. A
// width or height below 1 takes the picture's own logical size. Null when
// the chosen file cannot be loaded.
QPixmap loadHiDpiPixmap(const QString &path, int width, int height, double ratio);
