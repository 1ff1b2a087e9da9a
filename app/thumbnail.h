#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// What ThumbnailLoader made of one image file: a null pixmap when the pixels
// do not decode, for the reason in problem; imageSize is the size of the
// image decoded, which the file may have changed since its header was read.
struct Thumbnail
{
    QPixmap pixmap;
    QString problem;
    QSize imageSize;
};
