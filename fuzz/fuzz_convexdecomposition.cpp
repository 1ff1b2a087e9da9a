#include "fuzzbytes.h"
#include "fuzzgeometry.h"

#include <cstdint>

// Outlines from the fuzz bytes through the convex decomposition. The first
// byte picks the coordinates: half pixels, a small integer grid (where
// simple outlines are common), or raw float bits.
namespace {

// Enough for slow paths to show, few enough for the cubic ear clipping.
constexpr int maxVertices = 256;

enum Coordinates { HalfPixels, SmallGrid, FloatBits, CoordinateKinds };

QPointF nextPoint(FuzzBytes &bytes, int kind)
{
    switch (kind) {
    case HalfPixels: {
        const double x = int8_t(bytes.byte()) / 2.0;
        return QPointF(x, int8_t(bytes.byte()) / 2.0);
    }
    case SmallGrid: {
        const uint8_t packed = bytes.byte();
        return QPointF(packed & 0x0f, packed >> 4);
    }
    default: {
        const double x = bytes.floatBits();
        return QPointF(x, bytes.floatBits());
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes bytes(data, size);
    const int kind = bytes.byte() % CoordinateKinds;
    GPolygonF outline;
    while (!bytes.atEnd() && outline.size() < maxVertices)
        outline.append(nextPoint(bytes, kind));
    FuzzGeometry::checkDecomposition(outline, kind != FloatBits);
    return 0;
}
