/*
 * Folds frames one at a time into an image that starts with the alpha any frame can replace, so
 * the order of the frames does not change the result. A refused size leaves that image null, and
 * addFrame then returns at once.
 */
#include "framecombiner.h"

#include "gimageloader.h"

namespace {

// Opaque (intersection) or transparent (union) yellow; only alpha matters.
constexpr QRgb intersectionStart = 0xffffff00;
constexpr QRgb unionStart = 0x00ffff00;
// The colour of combined pixels, under their alpha.
constexpr QRgb combinedColor = 0x00ff00ff;

} // namespace

FrameCombiner::FrameCombiner(const QSize &size, Mode mode) : m_mode(mode)
{
    if (!isAcceptableSize(size))
        return;
    m_image = QImage(size, QImage::Format_ARGB32);
    // Intersection starts at alpha 255, so a first frame's 90 replaces it and a later 200 does
    // not. The other modes start at 0 and keep the larger value.
    m_image.fill(mode == Intersection ? intersectionStart : unionStart);
}

bool FrameCombiner::isAcceptableSize(const QSize &size)
{
    return !size.isEmpty() && size.width() <= GImageLoader::maximumImageSide
        && size.height() <= GImageLoader::maximumImageSide;
}

void FrameCombiner::addFrame(const QImage &frame, int alphaThreshold)
{
    if (m_image.isNull() || frame.isNull())
        return;
    // The 32-bit forms the decodes come in hold the straight alpha already.
    const QImage::Format format = frame.format();
    const QImage pixels = format == QImage::Format_ARGB32
            || format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32
        ? frame
        : frame.convertToFormat(QImage::Format_ARGB32);
    const QRect common = m_image.rect() & pixels.rect();
    for (int y = common.top(); y <= common.bottom(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        // scanLine detaches shared data, so a copy handed out earlier by image() stays as it was.
        auto *target = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = common.left(); x <= common.right(); ++x) {
            int alpha = qAlpha(source[x]);
            // With a threshold of 50, an alpha of 30 becomes 0: it clears the pixel in an
            // intersection and never wins in a union.
            if (alpha < alphaThreshold)
                alpha = 0;
            const int combined = qAlpha(target[x]);
            const bool replace = m_mode == Intersection ? alpha < combined : alpha > combined;
            if (replace)
                target[x] = (QRgb(alpha) << 24) | combinedColor;
        }
    }
}
