/*
 * Scales in two stages: halved() shrinks the image by averaging blocks of two by two pixels, and
 * QImage::scaled() then brings the small rest to the exact size.
 */
#include "imagedownscale.h"

#include "imageformatconversion.h"

namespace {

// The average of four pixels, channel by channel, rounded.
QRgb average(QRgb a, QRgb b, QRgb c, QRgb d)
{
    QRgb sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const quint32 channel = ((a >> shift) & 0xff) + ((b >> shift) & 0xff)
            + ((c >> shift) & 0xff) + ((d >> shift) & 0xff);
        // Adding 2 before the division rounds to nearest, so a sum of 6 gives 2. The largest sum,
        // 1020, gives 255, so no channel spills into its neighbour.
        sum |= ((channel + 2) / 4) << shift;
    }
    return sum;
}

} // namespace

QImage ImageDownscale::scaled(const QImage &image, const QSize &size)
{
    if (image.isNull())
        return image;
    // Both formats hold a pixel in 32 bits, which halved() relies on when it reads rows as QRgb.
    // Premultiplied colours keep transparent pixels from tinting the average.
    QImage smaller = ImageFormatConversion::converted(
        image,
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Halving stops before either side would fall below the requested size, so it never costs
    // detail the result needs.
    while (qint64(smaller.width()) * smaller.height() > wholePixels
           && smaller.width() / 2 >= size.width() && smaller.height() / 2 >= size.height())
        smaller = halved(smaller);
    return smaller.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ImageDownscale::halved(const QImage &image)
{
    // An odd last row or column is left out: a width of 5 gives 2, made from columns 0 to 3.
    QImage half(image.width() / 2, image.height() / 2, image.format());
    if (half.isNull())
        return half;
    for (int y = 0; y < half.height(); ++y) {
        const auto *upper = reinterpret_cast<const QRgb *>(image.constScanLine(2 * y));
        const auto *lower = reinterpret_cast<const QRgb *>(image.constScanLine(2 * y + 1));
        auto *line = reinterpret_cast<QRgb *>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x)
            line[x] = average(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
    }
    return half;
}
