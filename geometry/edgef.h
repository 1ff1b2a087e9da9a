#pragma once

#include <QHashFunctions>
#include <QLineF>
#include <QPointF>

// An undirected edge between two double points, the key of the triangle
// mesh. Both directions of an edge give the same value: the first point is
// never after the second (x first, then y, exact comparisons). Equality is
// QPointF's fuzzy equality, while the hash rounds to integers, so edges that
// straddle a rounding boundary within the tolerance hash apart.
class EdgeF
{
public:
    EdgeF() = default;
    EdgeF(const QPointF &p, const QPointF &q) { normalize(p, q); }
    explicit EdgeF(const QLineF &directed) { set(directed); }

    const QPointF &first() const { return m_first; }
    const QPointF &second() const { return m_second; }

    void set(const QLineF &directed) { normalize(directed.p1(), directed.p2()); }
    // Stores the earlier point first; equal or NaN points keep their order.
    void normalize(const QPointF &p, const QPointF &q);

    bool operator==(const EdgeF &other) const
    {
        return m_first == other.m_first && m_second == other.m_second;
    }
    bool operator!=(const EdgeF &other) const { return !(*this == other); }

private:
    QPointF m_first;
    QPointF m_second;
};

uint qHash(const EdgeF &edge, uint seed = 0);
// Exact order of the first points; only fuzzy-equal first points let the
// second points decide. Not a strict weak order for points closer than the
// fuzzy tolerance.
bool edgeFLessThan(const EdgeF &l, const EdgeF &r);
