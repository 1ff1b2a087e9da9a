#pragma once

#include <QPixmap>

// What ThumbnailLoader made of one image file: a null pixmap when the pixels
// do not decode (the decode tells the bodies why, GImageDecodes).
struct Thumbnail
{
    QPixmap pixmap;
};
