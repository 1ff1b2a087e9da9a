#pragma once

#include <QHashFunctions>
#include <QLine>
#include <QPoint>

// The integer twin of EdgeF: an undirected edge between two QPoints, the
// first never after the second (x first, then y), compared exactly.
class Edge
{
public:
    Edge() = default;
    Edge(const QPoint &p, const QPoint &q) { normalize(p, q); }
    explicit Edge(const QLine &directed) { set(directed); }

    const QPoint &first() const { return m_first; }
    const QPoint &second() const { return m_second; }

    void set(const QLine &directed) { normalize(directed.p1(), directed.p2()); }
    // Stores the earlier point first.
    void normalize(const QPoint &p, const QPoint &q);

    bool operator==(const Edge &other) const
    {
        return m_first == other.m_first && m_second == other.m_second;
    }
    bool operator!=(const Edge &other) const { return !(*this == other); }

private:
    QPoint m_first;
    QPoint m_second;
};

// The point first + 257 * second in wrapping int arithmetic, hashed.
uint qHash(const Edge &edge, uint seed = 0);
// Order of the first points, then of the second points; a strict weak order.
bool edgeLessThan(const Edge &l, const Edge &r);
