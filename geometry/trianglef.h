#pragma once

#include <QDebug>
#include <QLineF>
#include <QMetaType>
#include <QPointF>
#include <QPolygonF>
#include <QSize>

// A triangle of three double corners; the corner order gives the winding and
// the edge numbering (edge i runs from corner i to corner i + 1). Corners are
// compared with QPointF's fuzzy equality; no invariant holds between them.
class TriangleF
{
public:
    TriangleF() = default;
    TriangleF(const QPointF &p0, const QPointF &p1, const QPointF &p2) : m_points {p0, p1, p2} { }

    // i must be 0, 1 or 2.
    const QPointF &point(int i) const { return m_points[i]; }
    // The directed edge from corner i to corner (i + 1) mod 3.
    QLineF edge(int i) const { return QLineF(m_points[i], m_points[(i + 1) % 3]); }
    // The corner opposite the edge (a, b); meant for edges of this triangle.
    QPointF thirdPoint(const QPointF &a, const QPointF &b) const;

    // Signed, positive for counter-clockwise corners in the y-up frame.
    double area() const;
    bool isCounterClockwise() const;
    // Swaps corners 1 and 2 unless counter-clockwise, so a degenerate
    // triangle is swapped on every call.
    void makeCounterClockwise();

    void translate(int dx, int dy);
    // Quarter turns inside an area of the given size; other angles do nothing.
    void rotate(int angle, const QSize &size);
    QPolygonF toPolygon() const;

    bool operator==(const TriangleF &other) const;
    bool operator!=(const TriangleF &other) const { return !(*this == other); }

private:
    double doubleArea() const;

    QPointF m_points[3];
};

QDebug operator<<(QDebug debug, const TriangleF &triangle);

Q_DECLARE_METATYPE(TriangleF)
