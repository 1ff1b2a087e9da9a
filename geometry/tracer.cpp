#include "tracer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Headings in the image's y-down frame; +1 is a right turn, +3 a left turn.
enum Heading { Right, Down, Left, Up };

constexpr int stepX[] = {1, 0, -1, 0};
constexpr int stepY[] = {0, 1, 0, -1};
// The unit vector on the walk's left hand, where the transparent side lies.
constexpr int leftX[] = {0, 1, 0, -1};
constexpr int leftY[] = {-1, 0, 1, 0};

// Offsets from a Straight walk's corner to the pixels ahead on its left and
// right; the pixel whose top-left corner is the corner has offset (0, 0).
constexpr int aheadLeftX[] = {0, 0, -1, -1};
constexpr int aheadLeftY[] = {-1, 0, 0, -1};
constexpr int aheadRightX[] = {0, -1, -1, 0};
constexpr int aheadRightY[] = {0, 0, -1, -1};

int leftTurn(int heading)
{
    return (heading + 3) % 4;
}

int rightTurn(int heading)
{
    return (heading + 1) % 4;
}

// Differences narrowed to single precision, squared and summed in single
// precision: the one distance measure of the simplification.
float squaredDistance(const QPointF &a, const QPointF &b)
{
    const float dx = float(a.x() - b.x());
    const float dy = float(a.y() - b.y());
    return dx * dx + dy * dy;
}

// The start, the point farthest from it and the point farthest from their
// line, in their order: the three points that span the outline best. The
// first of equally far points wins.
GPolygonF spanningTriangle(const QPolygonF &points)
{
    const QPointF start = points.first();
    int far = 1;
    for (int i = 2; i < points.size(); ++i) {
        if (squaredDistance(points.at(i), start) > squaredDistance(points.at(far), start))
            far = i;
    }
    const QPointF axis = points.at(far) - start;
    int wide = -1;
    double widest = -1;
    for (int i = 1; i < points.size(); ++i) {
        const QPointF offset = points.at(i) - start;
        const double width = std::abs(axis.x() * offset.y() - axis.y() * offset.x());
        if (i != far && width > widest) {
            widest = width;
            wide = i;
        }
    }
    GPolygonF result;
    result << start << points.at(std::min(far, wide)) << points.at(std::max(far, wide));
    return result;
}

} // namespace

Tracer::Tracer() = default;

void Tracer::setStartPoint(const QPoint &pixel)
{
    m_startPoint = pixel;
}

void Tracer::clearStartPoint()
{
    m_startPoint.reset();
}

void Tracer::trace(const QImage &image, int alphaThreshold, int mode)
{
    m_image = image;
    m_width = image.width();
    m_height = image.height();
    m_alphaThreshold = alphaThreshold;
    const QImage::Format format = image.format();
    // 32-bit RGB keeps 0xff where the alpha would be.
    m_pixels = format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied
            || format == QImage::Format_RGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32);

    m_outline.clear();
    const std::optional<QPoint> start = findStartPixel();
    if (!start)
        return;
    if (mode == Natural)
        traceNatural(start->x(), start->y());
    else if (mode == Straight)
        traceStraight(start->x(), start->y());
}

void Tracer::traceNatural(int x0, int y0)
{
    m_outline.clear();
    if (!isStartPixel(x0, y0))
        return;
    int x = x0;
    int y = y0;
    int heading = Right;
    do {
        const int left = leftTurn(heading);
        if (isOpaque(x + stepX[heading] + stepX[left], y + stepY[heading] + stepY[left])) {
            x += stepX[heading] + stepX[left];
            y += stepY[heading] + stepY[left];
            heading = left;
        } else if (isOpaque(x + stepX[heading], y + stepY[heading])) {
            x += stepX[heading];
            y += stepY[heading];
        } else {
            heading = rightTurn(heading);
        }
        m_outline << QPointF(x + 0.5 * leftX[heading], y + 0.5 * leftY[heading]);
    } while (x != x0 || y != y0 || heading != Right);
}

void Tracer::traceStraight(int x0, int y0)
{
    m_outline.clear();
    if (!isStartPixel(x0, y0))
        return;
    int cx = x0;
    int cy = y0;
    int heading = Right;
    // A pinch can bring the walk back to its start corner heading another
    // way; only the start's own heading closes the boundary.
    do {
        cx += stepX[heading];
        cy += stepY[heading];
        int next = rightTurn(heading);
        if (isOpaque(cx + aheadLeftX[heading], cy + aheadLeftY[heading]))
            next = leftTurn(heading);
        else if (isOpaque(cx + aheadRightX[heading], cy + aheadRightY[heading]))
            next = heading;
        if (next != heading) {
            heading = next;
            m_outline << QPointF(cx, cy);
        }
    } while (cx != x0 || cy != y0 || heading != Right);
}

GPolygonF Tracer::polygon(float tolerance) const
{
    if (m_outline.isEmpty())
        return GPolygonF();
    QPolygonF flipped;
    flipped.reserve(m_outline.size() + 1);
    for (const QPointF &point : m_outline)
        flipped << QPointF(point.x(), m_height - point.y());
    return simplifyPolygon(startAfterLongestEdge(flipped), tolerance);
}

bool Tracer::isOpaque(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    const QRgb pixel = reinterpret_cast<const QRgb *>(m_pixels.constScanLine(y))[x];
    return qAlpha(pixel) > m_alphaThreshold;
}

bool Tracer::isStartPixel(int x, int y) const
{
    return isOpaque(x, y) && !isOpaque(x, y - 1);
}

std::optional<QPoint> Tracer::findStartPixel() const
{
    if (m_startPoint) {
        const int x = m_startPoint->x();
        int y = m_startPoint->y();
        if (!isOpaque(x, y))
            return std::nullopt;
        while (isOpaque(x, y - 1))
            --y;
        return QPoint(x, y);
    }
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (isOpaque(x, y))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

GPolygonF startAfterLongestEdge(const QPolygonF &ring)
{
    const int n = ring.size();
    GPolygonF result;
    if (n == 0)
        return result;
    float best = -1.0f;
    int bestIndex = 0;
    for (int i = 0; i < n; ++i) {
        const float length2 = squaredDistance(ring.at((i + 1) % n), ring.at(i));
        if (length2 > best) {
            best = length2;
            bestIndex = i;
        }
    }
    result.reserve(n);
    for (int k = 1; k <= n; ++k)
        result << ring.at((bestIndex + k) % n);
    return result;
}

GPolygonF simplifyPolygon(const QPolygonF &points, float tolerance)
{
    const int n = points.size();
    if (n == 0)
        return GPolygonF();
    const float tolerance2 = tolerance * tolerance;

    QPolygonF kept;
    kept.reserve(n);
    kept << points.first();
    bool lastKept = n == 1;
    for (int i = 1; i < n; ++i) {
        lastKept = squaredDistance(points.at(i), kept.last()) >= tolerance2;
        if (lastKept)
            kept << points.at(i);
    }
    if (!lastKept)
        kept << points.last();

    const int m = kept.size();
    std::vector<int> marks(m, 0);
    marks[0] = 1;
    marks[m - 1] = 1;
    douglasPeucker(kept, 0, m - 1, marks, tolerance);

    GPolygonF result;
    for (int i = 0; i < m; ++i) {
        if (marks[i])
            result << kept.at(i);
    }
    if (result.size() >= 3)
        return result;
    // A larger tolerance must never give more points, so a simplification
    // that leaves too few for an outline keeps the three that span it best.
    if (n < 3)
        return points;
    return spanningTriangle(points);
}

void douglasPeucker(const QPolygonF &points, int first, int last, std::vector<int> &marks,
                    float tolerance)
{
    const float tolerance2 = tolerance * tolerance;
    // Pending ranges instead of recursion: long traced outlines would
    // otherwise nest as deep as they have points. The marks do not depend
    // on the order in which the ranges are split.
    std::vector<std::pair<int, int>> ranges {{first, last}};
    while (!ranges.empty()) {
        const auto [from, to] = ranges.back();
        ranges.pop_back();
        if (from + 1 >= to)
            continue;
        const QPointF a = points.at(from);
        const QPointF b = points.at(to);
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        const float length2 = float(dx * dx + dy * dy);

        float farthest = 0.0f;
        int index = from;
        for (int i = from + 1; i < to; ++i) {
            const QPointF p = points.at(i);
            const float t = float(dx * (p.x() - a.x()) + dy * (p.y() - a.y()));
            float distance2;
            if (t <= 0.0f) {
                distance2 = squaredDistance(p, a);
            } else if (t < length2) {
                const double u = double(t) / double(length2);
                distance2 = squaredDistance(p, QPointF(a.x() + u * dx, a.y() + u * dy));
            } else {
                distance2 = squaredDistance(p, b);
            }
            if (distance2 > farthest) {
                farthest = distance2;
                index = i;
            }
        }
        if (farthest <= tolerance2)
            continue;
        marks[index] = 1;
        ranges.emplace_back(from, index);
        ranges.emplace_back(index, to);
    }
}
