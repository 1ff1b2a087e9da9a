// Convex decomposition against CGAL's Hertel-Mehlhorn partition, whose pieces
// are then fan-split into pieces of at most eight vertices, on traced outlines
// of about 50, 200, 1,000 and 5,000 vertices.

#include "benchsmoke.h"
#include "convexdecomposition.h"
#include "mergeslivers.h"
#include "tracer.h"

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Partition_traits_2.h>
#include <CGAL/partition_2.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <list>
#include <map>
#include <utility>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using PartitionTraits = CGAL::Partition_traits_2<Kernel>;
using CgalPoint = PartitionTraits::Point_2;
using CgalPolygon = PartitionTraits::Polygon_2;

constexpr int alphaThreshold = 0;
// The program's largest piece, which the physics engines accept.
constexpr int maxPieceVertices = 8;
// Relative slack when the pieces' summed area is compared with the outline's.
constexpr double areaSlack = 1e-4;
// Pixels; far beyond any tolerance a sprite is traced with.
constexpr float maxTolerance = 32;

// One region with deep concavities: a disc with square teeth on a wobbling
// rim, joined by two smaller toothed discs so that the region is not
// star-shaped. The teeth scale with the image so that larger sprites keep
// more detail. Alpha fades inside so the threshold matters.
QImage sprite(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    const double pi = std::acos(-1.0);
    struct Blob
    {
        double cx, cy, radius;
        int teeth;
    };
    const Blob blobs[] = {
        {0.45 * size, 0.5 * size, 0.3 * size, std::max(8, size / 12)},
        {0.75 * size, 0.3 * size, 0.15 * size, std::max(5, size / 30)},
        {0.7 * size, 0.75 * size, 0.18 * size, std::max(6, size / 25)},
    };
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            bool opaque = false;
            for (const Blob &blob : blobs) {
                const double dx = x - blob.cx;
                const double dy = y - blob.cy;
                const double angle = std::atan2(dy, dx);
                const double tooth = std::clamp(3 * std::sin(blob.teeth * angle), -1.0, 1.0);
                const double rim = blob.radius
                    * (0.85 + 0.12 * tooth + 0.08 * std::sin(5 * angle)
                       + 0.03 * std::sin(23 * angle + pi / 3));
                opaque = opaque || std::hypot(dx, dy) < rim;
            }
            line[x] = opaque ? qRgba(40, 160, 90, 255 - (x + y) % 128) : qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

CgalPolygon toCgal(const GPolygonF &polygon)
{
    CgalPolygon result;
    for (const QPointF &point : polygon)
        result.push_back(CgalPoint(point.x(), point.y()));
    return result;
}

// A traced outline and what it took to get it.
struct Outline
{
    GPolygonF polygon;
    float tolerance = 0;
};

// The simple counter-clockwise outline whose vertex count comes nearest to
// the target, tracing a sprite of the given size in Natural mode and halving
// the tolerance interval until the count is close. Douglas-Peucker can make
// an outline cross itself, and neither side takes such an outline.
Outline tracedOutline(int target, int spriteSize)
{
    Tracer tracer;
    tracer.trace(sprite(spriteSize), alphaThreshold, Tracer::Natural);
    Outline best;
    float low = 0;
    float high = maxTolerance;
    for (int step = 0; step < 40; ++step) {
        const float tolerance = (low + high) / 2;
        const GPolygonF polygon = tracer.polygon(tolerance).toCounterClockwise();
        const CgalPolygon cgal = toCgal(polygon);
        if (cgal.is_simple()
            && std::abs(polygon.size() - target) < std::abs(best.polygon.size() - target))
            best = {polygon, tolerance};
        if (polygon.size() > target)
            low = tolerance;
        else
            high = tolerance;
        if (std::abs(best.polygon.size() - target) * 100 <= target)
            break;
    }
    return best;
}

const Outline &cachedOutline(int target, int spriteSize)
{
    static std::map<std::pair<int, int>, Outline> outlines;
    const std::pair<int, int> key(target, spriteSize);
    auto found = outlines.find(key);
    if (found == outlines.end())
        found = outlines.emplace(key, tracedOutline(target, spriteSize)).first;
    return found->second;
}

double areaOf(const GPolygonF &polygon)
{
    double twice = 0;
    for (int i = 0, n = polygon.size(); i < n; ++i) {
        const QPointF &a = polygon.at(i);
        const QPointF &b = polygon.at((i + 1) % n);
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2;
}

// A convex piece cut into a fan of pieces of at most eight vertices, each
// sharing the first vertex: ceil((k - 2) / 6) pieces for k vertices, the
// fewest that eight-vertex pieces allow.
void fanSplit(const CgalPolygon &piece, std::vector<std::vector<CgalPoint>> &out)
{
    const std::vector<CgalPoint> points(piece.vertices_begin(), piece.vertices_end());
    const int count = int(points.size());
    for (int first = 1; first < count - 1; first += maxPieceVertices - 2) {
        const int last = std::min(count - 1, first + maxPieceVertices - 2);
        std::vector<CgalPoint> fan {points.front()};
        fan.insert(fan.end(), points.begin() + first, points.begin() + last + 1);
        out.push_back(std::move(fan));
    }
}

void setOutlineCounters(benchmark::State &state, const Outline &outline, int pieces, int corners)
{
    state.counters["vertices"] = outline.polygon.size();
    state.counters["tolerance"] = outline.tolerance;
    state.counters["pieces"] = pieces;
    state.counters["corners"] = corners;
}

void BM_SplitIntoConvexPolygons(benchmark::State &state)
{
    const Outline &outline = cachedOutline(int(state.range(0)), int(state.range(1)));
    if (outline.polygon.isEmpty()) {
        state.SkipWithError("no simple outline near the target");
        return;
    }
    QList<GPolygonF> pieces;
    for (auto _ : state) {
        pieces = splitIntoConvexPolygons(outline.polygon);
        benchmark::DoNotOptimize(pieces);
    }
    double area = 0;
    int largest = 0;
    int corners = 0;
    for (const GPolygonF &piece : pieces) {
        area += areaOf(piece);
        largest = std::max(largest, int(piece.size()));
        corners += piece.size();
    }
    // Merging leaves out the slivers of the nearly straight vertices it
    // removes, and nothing more.
    const double outlineArea = areaOf(outline.polygon);
    const double shortfall = outlineArea - area;
    if (shortfall < -areaSlack * outlineArea
        || shortfall > mergeSliverArea(pieces, outline.polygon) + areaSlack * outlineArea
        || largest > maxPieceVertices)
        state.SkipWithError("the pieces do not cover the outline");
    setOutlineCounters(state, outline, pieces.size(), corners);
}

// The user's side: the outline into CGAL's polygon, Hertel-Mehlhorn on it,
// then every convex piece fanned into pieces the physics engines accept.
void BM_CgalHertelMehlhorn(benchmark::State &state)
{
    const Outline &outline = cachedOutline(int(state.range(0)), int(state.range(1)));
    if (outline.polygon.isEmpty()) {
        state.SkipWithError("no simple outline near the target");
        return;
    }
    const PartitionTraits traits;
    std::vector<std::vector<CgalPoint>> pieces;
    int partition = 0;
    for (auto _ : state) {
        const CgalPolygon polygon = toCgal(outline.polygon);
        std::list<CgalPolygon> convex;
        CGAL::approx_convex_partition_2(polygon.vertices_begin(), polygon.vertices_end(),
                                        std::back_inserter(convex), traits);
        pieces.clear();
        for (const CgalPolygon &piece : convex)
            fanSplit(piece, pieces);
        partition = int(convex.size());
        benchmark::DoNotOptimize(pieces.data());
    }
    int corners = 0;
    for (const std::vector<CgalPoint> &piece : pieces)
        corners += int(piece.size());
    setOutlineCounters(state, outline, int(pieces.size()), corners);
    state.counters["partition"] = partition;
}

// Target vertex counts and the sprite sizes they are traced from: larger
// outlines come from larger sprites, so that the tolerance stays near a pixel
// as it would for real sprites.
void outlineSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"vertices", "sprite"});
    argsOrSmoke(benchmark, {{50, 64}, {200, 256}, {1000, 1024}, {5000, 4096}}, {50, 64});
}

} // namespace

BENCHMARK(BM_SplitIntoConvexPolygons)->Apply(outlineSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CgalHertelMehlhorn)->Apply(outlineSizes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
