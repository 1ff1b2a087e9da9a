/*
 * Picks one of three ways to convert an image: whole when it fits in one band, in place when the
 * pixels keep their size, otherwise into a new image. The last two cut the source into bands of
 * bandRows() rows, let Qt convert each band by itself and copy the rows back with copyRows().
 */
#include "imageformatconversion.h"

#include <cstring>

namespace {

int bitsPerPixel(QImage::Format format)
{
    return int(QImage::toPixelFormat(format).bitsPerPixel());
}

// The rows of the image from the first, as an image that shares its pixels.
QImage band(const QImage &image, int first, int rows)
{
    QImage part(image.constScanLine(first), image.width(), rows, image.bytesPerLine(),
                image.format());
    // An image built on raw rows starts without a colour table, and indexed pixels could not be
    // converted without theirs.
    part.setColorTable(image.colorTable());
    return part;
}

void copyRows(const QImage &from, QImage &to, int first)
{
    // The two images may pad their rows differently, so only the length both have is copied.
    const size_t bytes = size_t(from.bytesPerLine()) < size_t(to.bytesPerLine())
        ? size_t(from.bytesPerLine())
        : size_t(to.bytesPerLine());
    for (int row = 0; row < from.height(); ++row)
        std::memcpy(to.scanLine(first + row), from.constScanLine(row), bytes);
}

} // namespace

QImage ImageFormatConversion::converted(QImage image, QImage::Format format)
{
    if (image.isNull() || image.format() == format)
        return image;
    if (image.height() <= bandRows(image, format))
        return std::move(image).convertToFormat(format);
    // Converted rows fit exactly over the old ones only at equal depth. An image with a colour
    // table takes the other way.
    if (image.depth() == bitsPerPixel(format) && image.colorCount() == 0) {
        convertInPlace(image, format);
        return image;
    }
    return convertedByBands(image, format);
}

int ImageFormatConversion::bandRows(const QImage &image, QImage::Format format)
{
    const qint64 sourceLine = image.bytesPerLine();
    // Rounds the row up to whole 32-bit words, as Qt does: 5 pixels of 24 bits are 120 bits, which
    // take 16 bytes.
    const qint64 targetLine = (qint64(image.width()) * bitsPerPixel(format) + 31) / 32 * 4;
    // At least one row, even where a single row exceeds bandBytes, since the loops advance by this
    // number and would otherwise never end.
    return int(qMax<qint64>(1, bandBytes / qMax(qint64(1), qMax(sourceLine, targetLine))));
}

void ImageFormatConversion::convertInPlace(QImage &image, QImage::Format format)
{
    const int rows = bandRows(image, format);
    // Writing a row first detaches the image from other holders.
    image.scanLine(0);
    for (int first = 0; first < image.height(); first += rows) {
        const QImage part = band(image, first, qMin(rows, image.height() - first));
        copyRows(part.convertToFormat(format), image, first);
    }
    // Only relabels the pixels, so it must follow the loop: band() reads the rows still to be
    // converted under the old format.
    image.reinterpretAsFormat(format);
}

QImage ImageFormatConversion::convertedByBands(const QImage &image, QImage::Format format)
{
    QImage result(image.size(), format);
    // The allocation failed; the caller receives the null image.
    if (result.isNull())
        return result;
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    const int rows = bandRows(image, format);
    for (int first = 0; first < image.height(); first += rows)
        copyRows(band(image, first, qMin(rows, image.height() - first)).convertToFormat(format),
                 result, first);
    return result;
}
