#include "fuzzbytes.h"
#include "fuzzgeometry.h"
#include "tracer.h"

#include <QImage>

#include <cmath>
#include <cstdint>

// Images from the fuzz bytes through the tracer, its simplification and the
// convex decomposition. Header bytes: width, height, alpha threshold, mode,
// start pixel (flag, x, y) and tolerance; then one alpha byte per pixel,
// transparent where the input ends.
namespace {

constexpr int maxSide = 64;

QImage image(FuzzBytes &bytes, int width, int height)
{
    QImage result(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            result.setPixel(x, y, qRgba(255, 255, 255, bytes.byte()));
    }
    return result;
}

// Natural walks run through pixel centres and edge midpoints, Straight walks
// along pixel corners; either way on half pixels inside the image's frame.
void checkOutline(const QPolygonF &outline, int width, int height, int mode)
{
    const double low = mode == Tracer::Natural ? -0.5 : 0.0;
    const double shift = mode == Tracer::Natural ? 0.5 : 0.0;
    for (const QPointF &point : outline) {
        const bool inside = point.x() >= low && point.x() <= width - shift && point.y() >= low
            && point.y() <= height - shift;
        const bool onHalfPixels = std::floor(point.x() * 2) == point.x() * 2
            && std::floor(point.y() * 2) == point.y() * 2;
        if (!inside || !onHalfPixels)
            FuzzGeometry::fail("outline point off the image's half-pixel grid", outline);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes bytes(data, size);
    const int width = 1 + bytes.byte() % maxSide;
    const int height = 1 + bytes.byte() % maxSide;
    const int threshold = bytes.byte();
    // 2 is no mode: the outline must come out empty.
    const int mode = bytes.byte() % 3;
    const bool clicked = bytes.byte() & 1;
    // Clicks may fall one pixel outside the image.
    const QPoint click(bytes.byte() % (width + 2) - 1, bytes.byte() % (height + 2) - 1);
    const float tolerance = bytes.byte() / 16.0f;

    Tracer tracer;
    if (clicked)
        tracer.setStartPoint(click);
    tracer.trace(image(bytes, width, height), threshold, mode);
    if (mode != Tracer::Natural && mode != Tracer::Straight && !tracer.outline().isEmpty())
        FuzzGeometry::fail("outline from an unknown mode", tracer.outline());
    checkOutline(tracer.outline(), width, height, mode);

    const GPolygonF polygon = tracer.polygon(tolerance);
    // The y-up outline of a half-pixel walk stays on half pixels.
    FuzzGeometry::checkDecomposition(polygon, true);
    return 0;
}
