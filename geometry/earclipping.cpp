#include "earclipping.h"

#include "decomppolygon.h"
#include "decomptriangle.h"
#include "exactpredicates.h"
#include "floatbits.h"
#include "vertexgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

bool samePoint(float x0, float y0, float x1, float y1)
{
    return std::fabs(x0 - x1) < pinchTolerance && std::fabs(y0 - y1) < pinchTolerance;
}

// Drops, in place, the consecutive vertices of the ring that are one point,
// and returns how many are kept. A vertex dragged onto its neighbour would
// otherwise give a triangle with two equal corners.
int removeDuplicates(float *x, float *y, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (count > 0 && samePoint(x[count - 1], y[count - 1], x[i], y[i]))
            continue;
        x[count] = x[i];
        y[count] = y[i];
        ++count;
    }
    while (count > 1 && samePoint(x[count - 1], y[count - 1], x[0], y[0]))
        --count;
    return count;
}

float turnAt(float xl, float yl, float xi, float yi, float xu, float yu)
{
    const float dx0 = xi - xl, dy0 = yi - yl;
    const float dx1 = xu - xi, dy1 = yu - yi;
    return dx0 * dy1 - dy0 * dx1;
}

void normalizeIfLong(float &dx, float &dy)
{
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length >= std::numeric_limits<float>::epsilon()) {
        dx /= length;
        dy /= length;
    }
}

// The smallest sine of the ear triangle's angles; larger is better shaped.
float earQuality(float xl, float yl, float xi, float yi, float xu, float yu)
{
    float d1x = xu - xi, d1y = yu - yi;
    float d2x = xi - xl, d2y = yi - yl;
    float d3x = xl - xu, d3y = yl - yu;
    normalizeIfLong(d1x, d1y);
    normalizeIfLong(d2x, d2y);
    normalizeIfLong(d3x, d3y);
    const float c12 = std::fabs(d1x * d2y - d1y * d2x);
    const float c23 = std::fabs(d2x * d3y - d2y * d3x);
    const float c31 = std::fabs(d3x * d1y - d3y * d1x);
    return std::min(c12, std::min(c23, c31));
}

// The first pair i < j, by i and then by j, of vertices that are one point
// and not neighbours in the list. Sorted by x, only the vertices less than
// the tolerance further right need comparing with each; NaN matches nothing.
std::optional<std::pair<int, int>> firstPinchPoint(const float *x, const float *y, int n)
{
    struct Vertex
    {
        float x;
        int index;
    };
    std::vector<Vertex> order;
    order.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        if (!std::isnan(x[i]) && !std::isnan(y[i]))
            order.push_back({x[i], i});
    }
    std::sort(order.begin(), order.end(),
              [](const Vertex &l, const Vertex &r) { return l.x < r.x; });
    std::optional<std::pair<int, int>> first;
    for (size_t a = 0; a < order.size(); ++a) {
        for (size_t b = a + 1; b < order.size(); ++b) {
            // The difference grows with b, so no vertex further on is closer.
            if (order[b].x - order[a].x >= pinchTolerance)
                break;
            const int k = order[a].index, l = order[b].index;
            const std::pair<int, int> pair(std::min(k, l), std::max(k, l));
            if (pair.second != pair.first + 1 && samePoint(x[k], y[k], x[l], y[l])
                && (!first || pair < *first))
                first = pair;
        }
    }
    return first;
}

// The closed bounding box of an ear. isInside starts with this test; made
// first, it spares most calls, and it keeps a straight ear to its segment.
struct EarBox
{
    explicit EarBox(const DecompTriangle &ear)
        : minX(std::min({ear.x[0], ear.x[1], ear.x[2]})),
          maxX(std::max({ear.x[0], ear.x[1], ear.x[2]})),
          minY(std::min({ear.y[0], ear.y[1], ear.y[2]})),
          maxY(std::max({ear.y[0], ear.y[1], ear.y[2]}))
    {
    }

    bool holds(float px, float py) const
    {
        return px >= minX && px <= maxX && py >= minY && py <= maxY;
    }

    float minX, maxX, minY, maxY;
};

// The tests of the single-precision clipping: turns and containment in single
// precision, the ear stored counter-clockwise by the triangle's own float test.
struct FloatTests
{
    static bool isReflex(float xl, float yl, float xi, float yi, float xu, float yu)
    {
        return turnAt(xl, yl, xi, yi, xu, yu) > 0;
    }

    static DecompTriangle ear(float xl, float yl, float xi, float yi, float xu, float yu)
    {
        return DecompTriangle(xi, yi, xu, yu, xl, yl);
    }

    static bool contains(const DecompTriangle &ear, float px, float py)
    {
        return ear.isInside(px, py);
    }
};

QPointF widened(float x, float y)
{
    return QPointF(double(x), double(y));
}

// The same clipping with exact orientation tests on the float coordinates:
// no nearly straight corner is misjudged, so no ear holds another vertex and
// no triangle comes out clockwise.
struct ExactTests
{
    static bool isReflex(float xl, float yl, float xi, float yi, float xu, float yu)
    {
        return orientationSign(widened(xl, yl), widened(xi, yi), widened(xu, yu)) > 0;
    }

    // Stored as vertex, lower, upper, which turn counter-clockwise in a
    // clockwise ring, unless they turn exactly the other way.
    static DecompTriangle ear(float xl, float yl, float xi, float yi, float xu, float yu)
    {
        const bool clockwise
            = orientationSign(widened(xi, yi), widened(xl, yl), widened(xu, yu)) < 0;
        DecompTriangle result;
        result.x[0] = xi;
        result.y[0] = yi;
        result.x[1] = clockwise ? xu : xl;
        result.y[1] = clockwise ? yu : yl;
        result.x[2] = clockwise ? xl : xu;
        result.y[2] = clockwise ? yl : yu;
        return result;
    }

    // Inside or on the edges. A straight ear holds the points of its
    // segment, which the caller's box test keeps to the segment itself.
    static bool contains(const DecompTriangle &ear, float px, float py)
    {
        const QPointF p = widened(px, py);
        int sides[3];
        for (int c = 0; c < 3; ++c) {
            const int next = (c + 1) % 3;
            sides[c] = orientationSign(widened(ear.x[c], ear.y[c]),
                                       widened(ear.x[next], ear.y[next]), p);
        }
        const bool noneRight = sides[0] >= 0 && sides[1] >= 0 && sides[2] >= 0;
        const bool noneLeft = sides[0] <= 0 && sides[1] <= 0 && sides[2] <= 0;
        return noneRight || noneLeft;
    }
};

// The ears waiting to be cut, one entry a vertex, changed in place; the top
// is the best ear, of equal ones the lowest index. A rank holds the quality,
// a sine's magnitude and so never negative or NaN, whose bits order as its
// value, above the inverted vertex.
class EarQueue
{
public:
    explicit EarQueue(int n) : m_position(size_t(n), -1) { m_heap.reserve(size_t(n)); }

    bool isEmpty() const { return m_heap.empty(); }
    int top() const { return vertexOf(m_heap.front()); }

    void set(int vertex, float quality)
    {
        const quint64 rank = quint64(bitsOf<quint32>(quality)) << 32 | ~quint32(vertex);
        const int at = m_position[size_t(vertex)];
        if (at < 0) {
            m_heap.push_back(rank);
            place(int(m_heap.size()) - 1);
            return;
        }
        m_heap[size_t(at)] = rank;
        place(at);
    }

    void erase(int vertex)
    {
        const int at = m_position[size_t(vertex)];
        if (at < 0)
            return;
        m_position[size_t(vertex)] = -1;
        const quint64 last = m_heap.back();
        m_heap.pop_back();
        if (at == int(m_heap.size()))
            return;
        m_heap[size_t(at)] = last;
        place(at);
    }

private:
    static int vertexOf(quint64 rank) { return int(~quint32(rank)); }

    // Moves the entry at `at` up or down to where the heap order holds.
    void place(int at)
    {
        const quint64 rank = m_heap[size_t(at)];
        while (at > 0) {
            const int parent = (at - 1) / 2;
            if (m_heap[size_t(parent)] >= rank)
                break;
            move(parent, at);
            at = parent;
        }
        const int size = int(m_heap.size());
        for (;;) {
            int child = 2 * at + 1;
            if (child >= size)
                break;
            if (child + 1 < size && m_heap[size_t(child + 1)] > m_heap[size_t(child)])
                ++child;
            if (m_heap[size_t(child)] <= rank)
                break;
            move(child, at);
            at = child;
        }
        m_heap[size_t(at)] = rank;
        m_position[size_t(vertexOf(rank))] = at;
    }

    void move(int from, int to)
    {
        m_heap[size_t(to)] = m_heap[size_t(from)];
        m_position[size_t(vertexOf(m_heap[size_t(to)]))] = to;
    }

    std::vector<quint64> m_heap;
    std::vector<int> m_position;
};

// Ear clipping of a polygon without pinch points. The ears wait in a queue by
// quality; whether one is blocked is looked for in a grid of the remaining
// vertices only when it comes first, and a blocked ear keeps the vertex found
// inside it. Cutting an ear re-examines only its two neighbours and the ears
// the cut vertex blocked. That cuts the same ears in the same order as testing
// every vertex with isEar after every cut: an ear is blocked by the same
// vertices, and the best unblocked ear of the lowest index wins.
template<typename Tests> class EarClipper
{
public:
    EarClipper(const float *x, const float *y, int n)
        : m_x(x), m_y(y), m_n(n), m_grid(x, y, n), m_prev(n), m_next(n), m_alive(n, 1), m_reflex(n),
          m_blocker(n, unblocked), m_firstBlocked(n, -1), m_quality(n), m_triangles(n),
          m_queue(n)
    {
        for (int i = 0; i < n; ++i) {
            m_prev[i] = i == 0 ? n - 1 : i - 1;
            m_next[i] = i == n - 1 ? 0 : i + 1;
        }
        for (int i = 0; i < n; ++i)
            examine(i);
    }

    bool clip(std::vector<DecompTriangle> &out)
    {
        int remaining = m_n;
        while (remaining > 3) {
            const int ear = bestEar();
            if (ear < 0)
                return false;
            out.push_back(m_triangles[ear]);
            remove(ear);
            --remaining;
        }
        int corners[3] = {0, 0, 0};
        int k = 0;
        for (int i = 0; i < m_n && k < 3; ++i) {
            if (m_alive[i])
                corners[k++] = i;
        }
        // After cutting ears the rest must turn like an ear too; a rest that
        // turns the other way is a loop of a self-intersecting outline.
        if (m_n > 3
            && Tests::isReflex(m_x[corners[0]], m_y[corners[0]], m_x[corners[1]], m_y[corners[1]],
                               m_x[corners[2]], m_y[corners[2]]))
            return false;
        out.push_back(Tests::ear(m_x[corners[0]], m_y[corners[0]], m_x[corners[1]], m_y[corners[1]],
                                 m_x[corners[2]], m_y[corners[2]]));
        return true;
    }

private:
    void examine(int i)
    {
        const int lower = m_prev[i];
        const int upper = m_next[i];
        m_reflex[i]
            = Tests::isReflex(m_x[lower], m_y[lower], m_x[i], m_y[i], m_x[upper], m_y[upper]);
        if (m_reflex[i]) {
            m_blocker[i] = unblocked;
            m_queue.erase(i);
            return;
        }
        m_triangles[i] = Tests::ear(m_x[lower], m_y[lower], m_x[i], m_y[i], m_x[upper], m_y[upper]);
        m_quality[i] = earQuality(m_x[lower], m_y[lower], m_x[i], m_y[i], m_x[upper], m_y[upper]);
        queue(i);
    }

    // Queues the ear with its blocking left open: it is looked for only when
    // the ear comes first, and most ears change before they do.
    void queue(int i)
    {
        m_blocker[i] = unknown;
        if (std::isnan(m_quality[i]))
            m_queue.erase(i);
        else
            m_queue.set(i, m_quality[i]);
    }

    // Any remaining vertex other than the ear's own corners inside the ear.
    int findBlocker(int i) const
    {
        const int lower = m_prev[i];
        const int upper = m_next[i];
        const DecompTriangle &ear = m_triangles[i];
        const EarBox box(ear);
        int blocker = unblocked;
        m_grid.visitBox(box.minX, box.maxX, box.minY, box.maxY, [&](int j) {
            if (j == i || j == lower || j == upper || !box.holds(m_x[j], m_y[j])
                || !Tests::contains(ear, m_x[j], m_y[j]))
                return true;
            blocker = j;
            return false;
        });
        return blocker;
    }

    // The best unblocked ear. A blocked one leaves the queue until its
    // blocker goes or its neighbours change, which queue it again.
    int bestEar()
    {
        while (!m_queue.isEmpty()) {
            const int vertex = m_queue.top();
            if (m_blocker[vertex] == unknown)
                m_blocker[vertex] = findBlocker(vertex);
            const int blocker = m_blocker[vertex];
            if (blocker == unblocked)
                return vertex;
            m_queue.erase(vertex);
            m_blocked.push_back({vertex, m_firstBlocked[blocker]});
            m_firstBlocked[blocker] = int(m_blocked.size()) - 1;
        }
        return -1;
    }

    void remove(int ear)
    {
        const int under = m_prev[ear];
        const int over = m_next[ear];
        m_alive[ear] = false;
        m_queue.erase(ear);
        m_grid.remove(ear);
        m_next[under] = over;
        m_prev[over] = under;
        for (int link = m_firstBlocked[ear]; link >= 0; link = m_blocked[link].next) {
            const int i = m_blocked[link].ear;
            if (m_alive[i] && m_blocker[i] == ear && i != under && i != over)
                queue(i);
        }
        examine(under);
        examine(over);
    }

    const float *m_x;
    const float *m_y;
    int m_n;
    VertexGrid m_grid;
    std::vector<int> m_prev;
    std::vector<int> m_next;
    std::vector<char> m_alive;
    std::vector<char> m_reflex;
    // A vertex inside the ear, or unblocked, or unknown until looked for.
    static constexpr int unblocked = -1;
    static constexpr int unknown = -2;
    std::vector<int> m_blocker;
    // The ears each vertex was found to block, some of which may have moved
    // on since: lists through m_blocked from each vertex's first entry.
    struct BlockedEar
    {
        int ear;
        int next;
    };
    std::vector<int> m_firstBlocked;
    std::vector<BlockedEar> m_blocked;
    std::vector<float> m_quality;
    std::vector<DecompTriangle> m_triangles;
    EarQueue m_queue;
};

template<typename Tests>
bool triangulateInto(const float *x, const float *y, int n, std::vector<DecompTriangle> &out)
{
    DecompPolygon polygon(x, y, n);
    polygon.count = removeDuplicates(polygon.x, polygon.y, n);
    if (polygon.count <= 2)
        return true;

    DecompPolygon a, b;
    if (splitAtPinchPoint(polygon, a, b))
        return triangulateInto<Tests>(a.x, a.y, a.count, out)
            && triangulateInto<Tests>(b.x, b.y, b.count, out);

    return EarClipper<Tests>(polygon.x, polygon.y, polygon.count).clip(out);
}

template<typename Tests>
int triangulateWith(const float *x, const float *y, int n, DecompTriangle *results)
{
    if (n <= 2)
        return 0;
    std::vector<DecompTriangle> triangles;
    triangles.reserve(n - 2);
    if (!triangulateInto<Tests>(x, y, n, triangles))
        return -1;
    std::copy(triangles.begin(), triangles.end(), results);
    return int(triangles.size());
}

bool turnsClockwise(const DecompTriangle &t)
{
    return orientationSign(widened(t.x[0], t.y[0]), widened(t.x[1], t.y[1]),
                           widened(t.x[2], t.y[2]))
        < 0;
}

} // namespace

int triangulatePolygon(const float *x, const float *y, int n, DecompTriangle *results)
{
    return triangulateWith<FloatTests>(x, y, n, results);
}

int triangulatePolygonExactly(const float *x, const float *y, int n, DecompTriangle *results)
{
    return triangulateWith<ExactTests>(x, y, n, results);
}

int triangulateSimplePolygon(const float *x, const float *y, int n, DecompTriangle *results)
{
    const int count = triangulatePolygon(x, y, n, results);
    if (count >= 0 && std::none_of(results, results + count, turnsClockwise))
        return count;
    return triangulatePolygonExactly(x, y, n, results);
}

bool isEar(int i, const float *x, const float *y, int n)
{
    if (i < 0 || i >= n || n < 3)
        return false;
    const int lower = i == 0 ? n - 1 : i - 1;
    const int upper = i == n - 1 ? 0 : i + 1;
    if (turnAt(x[lower], y[lower], x[i], y[i], x[upper], y[upper]) > 0)
        return false;
    const DecompTriangle ear(x[i], y[i], x[upper], y[upper], x[lower], y[lower]);
    for (int j = 0; j < n; ++j) {
        if (j != i && j != lower && j != upper && ear.isInside(x[j], y[j]))
            return false;
    }
    return true;
}

bool splitAtPinchPoint(const DecompPolygon &in, DecompPolygon &outA, DecompPolygon &outB)
{
    const int n = in.count;
    if (n < 3)
        return false;
    const std::optional<std::pair<int, int>> pinch = firstPinchPoint(in.x, in.y, n);
    if (!pinch)
        return false;
    const auto [i, j] = *pinch;
    const DecompPolygon a(in.x + i, in.y + i, j - i);
    std::vector<float> bx(in.x + j, in.x + n), by(in.y + j, in.y + n);
    bx.insert(bx.end(), in.x, in.x + i);
    by.insert(by.end(), in.y, in.y + i);
    const DecompPolygon b(bx.data(), by.data(), n - (j - i));
    outA.set(a);
    outB.set(b);
    return true;
}
