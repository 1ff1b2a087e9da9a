#pragma once

#include "qtpoolthreshold.h"

#include <QImage>
#include <QSize>

// Scales an image down smoothly on the calling thread. Qt splits the smooth
// scaling of a source of more pixels than its threshold over its global pool
// (`QtPoolThreshold`) and waits for the pool's threads, also for one the
// system refused, for ever.
// Here the image is first halved, averaging each square of four pixels,
// until Qt scales the rest whole: always for a size of at most 128 x 128
// pixels, where halving stops short of 256 x 256.
class ImageDownscale
{
public:
    // The most pixels of a source Qt scales on the calling thread.
    static constexpr qint64 wholePixels = QtPoolThreshold::units;

    // The image at the size, premultiplied (or opaque); a null image stays null.
    static QImage scaled(const QImage &image, const QSize &size);

private:
    static QImage halved(const QImage &image);
};
