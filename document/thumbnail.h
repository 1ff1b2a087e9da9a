#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// What ThumbnailLoader made of one image file: what a body needs to hear of
// it, without knowing the loader. A null pixmap when the pixels do not
// decode, for the reason in problem; imageSize is the size of the image
// decoded, which the file may have changed since its header was read.
struct Thumbnail
{
    QPixmap pixmap;
    QString problem;
    QSize imageSize;
};
