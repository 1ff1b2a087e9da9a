// Outline tracing against OpenCV's findContours plus approxPolyDP, both
// starting from the same 32-bit ARGB sprite and simplifying with the same
// tolerance.

#include "benchsmoke.h"
#include "tracer.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <QImage>

#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr int alphaThreshold = 0;
constexpr float tolerance = 1.0f;

// One region with a frayed rim and a few holes: a disc whose radius wobbles
// with several frequencies, minus smaller wobbly discs. Alpha fades inside
// so the threshold matters.
QImage sprite(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    const double centre = size / 2.0;
    const double radius = size * 0.4;
    const double pi = std::acos(-1.0);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double dx = x - centre;
            const double dy = y - centre;
            const double angle = std::atan2(dy, dx);
            const double rim = radius
                * (1 + 0.12 * std::sin(5 * angle) + 0.05 * std::sin(23 * angle)
                   + 0.02 * std::sin(97 * angle + 1));
            bool opaque = std::hypot(dx, dy) < rim;
            for (int hole = 0; hole < 4 && opaque; ++hole) {
                const double hx = centre + radius * 0.5 * std::cos(hole * pi / 2);
                const double hy = centre + radius * 0.5 * std::sin(hole * pi / 2);
                const double holeAngle = std::atan2(y - hy, x - hx);
                const double holeRim = radius * (0.12 + 0.03 * std::sin(7 * holeAngle));
                opaque = std::hypot(x - hx, y - hy) >= holeRim;
            }
            line[x] = opaque ? qRgba(200, 120, 40, 255 - (x + y) % 128) : qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

const QImage &cachedSprite(int size)
{
    static std::map<int, QImage> sprites;
    auto found = sprites.find(size);
    if (found == sprites.end())
        found = sprites.emplace(size, sprite(size)).first;
    return found->second;
}

void traceWithTracer(benchmark::State &state, int mode)
{
    const QImage &image = cachedSprite(int(state.range(0)));
    Tracer tracer;
    int vertices = 0;
    for (auto _ : state) {
        tracer.trace(image, alphaThreshold, mode);
        const GPolygonF polygon = tracer.polygon(tolerance);
        vertices = polygon.size();
        benchmark::DoNotOptimize(polygon.constData());
    }
    state.counters["vertices"] = vertices;
}

void BM_TracerNatural(benchmark::State &state)
{
    traceWithTracer(state, Tracer::Natural);
}

void BM_TracerStraight(benchmark::State &state)
{
    traceWithTracer(state, Tracer::Straight);
}

// The alpha channel is thresholded into a mask first, as findContours takes
// a binary image; the outer contour then goes through approxPolyDP.
void BM_OpenCv(benchmark::State &state)
{
    const QImage &image = cachedSprite(int(state.range(0)));
    const cv::Mat argb(image.height(), image.width(), CV_8UC4, const_cast<uchar *>(image.bits()),
                       size_t(image.bytesPerLine()));
    int vertices = 0;
    for (auto _ : state) {
        cv::Mat alpha;
        cv::extractChannel(argb, alpha, 3);
        cv::Mat mask;
        cv::threshold(alpha, mask, alphaThreshold, 255, cv::THRESH_BINARY);
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        std::vector<cv::Point> polygon;
        cv::approxPolyDP(contours.front(), polygon, tolerance, true);
        vertices = int(polygon.size());
        benchmark::DoNotOptimize(polygon.data());
    }
    state.counters["vertices"] = vertices;
}

} // namespace

// Two sprite sizes, the smaller alone in a smoke run.
void spriteSizes(benchmark::internal::Benchmark *family)
{
    argsOrSmoke(family, {{1024}, {4096}}, {1024});
    family->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TracerNatural)->Apply(spriteSizes);
BENCHMARK(BM_TracerStraight)->Apply(spriteSizes);
BENCHMARK(BM_OpenCv)->Apply(spriteSizes);

BENCHMARK_MAIN();
