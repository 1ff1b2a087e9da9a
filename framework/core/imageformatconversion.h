#pragma once

#include "qtpoolthreshold.h"

#include <QImage>

// Converts an image's pixels to another format on the calling thread. Qt
// splits the conversion of a larger image than its threshold over its global
// pool (`QtPoolThreshold`) and waits for the pool's threads; a thread the
// system refused is still waited for, for ever. Here Qt is handed bands of
// rows too small for it to split, so the conversion never waits for a thread.
class ImageFormatConversion
{
public:
    // The image in the format: in place where both take as many bits a
    // pixel, so a large image is not held twice; a null image stays null.
    static QImage converted(QImage image, QImage::Format format);

    // The most bytes of a band Qt converts on the calling thread.
    static constexpr int bandBytes = int(QtPoolThreshold::units);

private:
    static int bandRows(const QImage &image, QImage::Format format);
    static void convertInPlace(QImage &image, QImage::Format format);
    static QImage convertedByBands(const QImage &image, QImage::Format format);
};
