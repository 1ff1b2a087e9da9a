#include "outerboundary.h"

#include "decomppolygonutils.h"
#include "outlinenode.h"

#include <deque>
#include <vector>

namespace {

// Nodes closer than this (squared distance, 2^-46) are one point.
constexpr float mergeDistanceSquared = 1.4210855e-14f;

void join(OutlineNode &a, OutlineNode &b)
{
    a.link(&b);
    b.link(&a);
}

void separate(OutlineNode &a, OutlineNode &b)
{
    a.unlink(&b);
    b.unlink(&a);
}

// The outline graph: one node per vertex and one per crossing, at most n × n.
class OutlineGraph
{
public:
    explicit OutlineGraph(const DecompPolygon &p)
        : m_capacity(qint64(p.count) * p.count), m_live(p.count)
    {
        for (int j = 0; j < p.count; ++j)
            m_nodes.emplace_back(DecompPoint {p.x[j], p.y[j]});
        for (int j = 0; j < p.count; ++j) {
            join(m_nodes[j], m_nodes[(j + 1) % p.count]);
            join(m_nodes[j], m_nodes[(j + p.count - 1) % p.count]);
        }
    }

    // Puts a node at every crossing of two edges. False when the n × n nodes
    // run out, which exact crossings never need (n edges cross fewer than
    // n × (n − 1) / 2 times); rounded crossings could otherwise go on.
    bool insertCrossings()
    {
        while (true) {
            OutlineNode *i, *e, *k, *h;
            DecompPoint crossing;
            if (!findCrossing(i, e, k, h, crossing))
                return true;
            if (m_live == m_capacity)
                return false;
            OutlineNode &m = m_nodes.emplace_back(crossing);
            ++m_live;
            separate(*i, *e);
            separate(*k, *h);
            join(m, *i);
            join(m, *k);
            join(m, *e);
            join(m, *h);
        }
    }

    // Merges coinciding nodes. False when fewer than four would remain.
    bool mergeCoincidentNodes()
    {
        int remaining = m_live;
        bool merged = true;
        while (merged) {
            merged = false;
            for (int a = 0; a < m_live; ++a) {
                OutlineNode &earlier = m_nodes[a];
                for (int b = a + 1; b < m_live && earlier.neighbourCount() > 0; ++b) {
                    OutlineNode &later = m_nodes[b];
                    if (later.neighbourCount() == 0 || !coincide(earlier, later))
                        continue;
                    if (remaining < 4)
                        return false;
                    --remaining;
                    const auto neighbours = later.neighbours;
                    for (OutlineNode *q : neighbours) {
                        if (q != &earlier)
                            join(earlier, *q);
                        q->unlink(&later);
                    }
                    later.reset();
                    merged = true;
                }
            }
        }
        return true;
    }

    // The node with more than one neighbour of smallest y, of equal y the
    // one of greatest x; null when there is none.
    OutlineNode *lowestNode()
    {
        OutlineNode *lowest = nullptr;
        for (int j = 0; j < m_live; ++j) {
            OutlineNode &node = m_nodes[j];
            if (node.neighbourCount() < 2)
                continue;
            if (!lowest || node.position.y < lowest->position.y
                || (node.position.y == lowest->position.y && node.position.x > lowest->position.x))
                lowest = &node;
        }
        return lowest;
    }

    int liveCount() const { return m_live; }

private:
    static bool coincide(const OutlineNode &a, const OutlineNode &b)
    {
        const float dx = a.position.x - b.position.x;
        const float dy = a.position.y - b.position.y;
        return dx * dx + dy * dy <= mergeDistanceSquared;
    }

    bool findCrossing(OutlineNode *&i, OutlineNode *&e, OutlineNode *&k, OutlineNode *&h,
                      DecompPoint &crossing)
    {
        for (int a = 0; a < m_live; ++a) {
            i = &m_nodes[a];
            for (OutlineNode *neighbour : i->neighbours) {
                e = neighbour;
                for (int b = 0; b < m_live; ++b) {
                    k = &m_nodes[b];
                    if (k == i || k == e)
                        continue;
                    for (OutlineNode *other : k->neighbours) {
                        h = other;
                        if (h == e || h == i)
                            continue;
                        if (segmentIntersection(i->position, e->position, k->position, h->position,
                                                crossing))
                            return true;
                    }
                }
            }
        }
        return false;
    }

    // A deque never moves its elements, and the nodes point at each other.
    std::deque<OutlineNode> m_nodes;
    qint64 m_capacity;
    int m_live;
};

} // namespace

DecompPolygon outerBoundary(const DecompPolygon &p)
{
    if (p.count < 3)
        return DecompPolygon();
    OutlineGraph graph(p);
    if (!graph.insertCrossings() || !graph.mergeCoincidentNodes())
        return DecompPolygon();

    OutlineNode *start = graph.lowestNode();
    if (!start)
        return DecompPolygon();
    OutlineNode *current = start->rightmostNeighbour(DecompPoint {1.0f, 0.0f});
    if (!current)
        return DecompPolygon();

    // A walk that circles without coming back to the start is no boundary.
    const int maxLength = 4 * graph.liveCount();
    std::vector<DecompPoint> walk {start->position};
    OutlineNode *previous = start;
    while (current && current != start) {
        if (int(walk.size()) == maxLength)
            return DecompPolygon();
        walk.push_back(current->position);
        OutlineNode *next = current->rightmostNeighbour(previous);
        previous = current;
        current = next;
    }
    return DecompPolygon(walk.data(), int(walk.size()));
}
