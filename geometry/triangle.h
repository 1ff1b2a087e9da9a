#pragma once

#include <QDebug>
#include <QLine>
#include <QMetaType>
#include <QPoint>
#include <QPolygon>
#include <QSize>

// The integer twin of TriangleF: three QPoint corners compared exactly; the
// signed area is summed in 64-bit integers and so is exact.
class Triangle
{
public:
    Triangle() = default;
    Triangle(const QPoint &p0, const QPoint &p1, const QPoint &p2) : m_points {p0, p1, p2} { }

    // i must be 0, 1 or 2.
    const QPoint &point(int i) const { return m_points[i]; }
    // The directed edge from corner i to corner (i + 1) mod 3.
    QLine edge(int i) const { return QLine(m_points[i], m_points[(i + 1) % 3]); }
    // The corner opposite the edge (a, b); meant for edges of this triangle.
    QPoint thirdPoint(const QPoint &a, const QPoint &b) const;

    // Signed, positive for counter-clockwise corners in the y-up frame.
    double area() const;
    bool isCounterClockwise() const;
    // Swaps corners 1 and 2 unless counter-clockwise.
    void makeCounterClockwise();

    void translate(int dx, int dy);
    // Quarter turns inside an area of the given size; other angles do nothing.
    void rotate(int angle, const QSize &size);
    QPolygon toPolygon() const;

    bool operator==(const Triangle &other) const;
    bool operator!=(const Triangle &other) const { return !(*this == other); }

private:
    qint64 doubleArea() const;

    QPoint m_points[3];
};

QDebug operator<<(QDebug debug, const Triangle &triangle);

Q_DECLARE_METATYPE(Triangle)
