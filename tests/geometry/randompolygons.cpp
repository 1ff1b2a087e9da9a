/*
 * Builds random polygons by trial: sorted random angles around a random centre, a distance for
 * each, then a check that discards the candidate unless it is simple and has positive area. The
 * checks are static and also serve tests on their own. Everything random comes from m_random, so
 * the same seed and the same sequence of calls give the same polygons, and an added draw changes
 * all later ones. There is no limit on attempts: fewer than three vertices have no area and would
 * loop forever.
 */
#include "randompolygons.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Twice the signed area of the triangle, positive when c lies left of the way from a to b: (0,0),
// (1,0), (0,1) gives 1. Zero means the points are on one line.
double cross(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// On the line and within the bounding box of a and b, so both ends belong to the segment.
bool onSegment(const QPointF &a, const QPointF &b, const QPointF &p)
{
    return cross(a, b, p) == 0 && std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x())
        && std::min(a.y(), b.y()) <= p.y() && p.y() <= std::max(a.y(), b.y());
}

bool segmentsTouch(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    // Strictly opposite signs in both pairs mean that each segment crosses the other's line. A
    // shared end or an overlap along one line gives zeros instead and is left to onSegment.
    const double d1 = cross(a, b, c), d2 = cross(a, b, d);
    const double d3 = cross(c, d, a), d4 = cross(c, d, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return onSegment(a, b, c) || onSegment(a, b, d) || onSegment(c, d, a) || onSegment(c, d, b);
}

} // namespace

GPolygonF RandomPolygons::next(int vertices, double gridStep, bool convex, bool collinearRuns)
{
    for (;;) {
        const QVector<double> angles = sortedAngles(vertices);
        const double radius = 20 + m_random.bounded(200);
        const QPointF centre(m_random.bounded(-300, 300), m_random.bounded(-300, 300));
        GPolygonF polygon;
        for (double angle : qAsConst(angles)) {
            // Equal distances put the corners on a circle, before rounding; otherwise they lie
            // between 0.2 and 1 of the radius.
            const double r = convex ? radius : radius * (0.2 + 0.8 * m_random.generateDouble());
            const QPointF point = centre + r * QPointF(std::cos(angle), std::sin(angle));
            polygon.append(QPointF(std::round(point.x() / gridStep) * gridStep,
                                   std::round(point.y() / gridStep) * gridStep));
        }
        if (collinearRuns) {
            GPolygonF withRuns;
            for (int i = 0; i < polygon.size(); ++i) {
                const QPointF a = polygon[i];
                const QPointF b = polygon[(i + 1) % polygon.size()];
                withRuns.append(a);
                // Points a quarter, half and three quarters along stay on the
                // grid when the edge spans a multiple of four steps.
                const double dx = (b.x() - a.x()) / gridStep, dy = (b.y() - a.y()) / gridStep;
                // An edge of 8 by 4 steps gets three points, one of 2 by 6 steps gets its
                // midpoint, and one of 3 by 2 steps stays whole.
                const int parts = std::fmod(dx, 4) == 0 && std::fmod(dy, 4) == 0 ? 4 : 2;
                // The coin is tossed only for edges that can be divided, so the outline's shape
                // decides how many random numbers are used.
                if (std::fmod(dx, parts) != 0 || std::fmod(dy, parts) != 0 || m_random.bounded(2))
                    continue;
                for (int k = 1; k < parts; ++k)
                    withRuns.append(a + (b - a) * k / parts);
            }
            polygon = withRuns;
        }
        // Tested after rounding, which can merge corners or make edges touch. Positive area keeps
        // the counter-clockwise candidates.
        if (polygon.size() >= 3 && isSimple(polygon) && exactArea(polygon) > 0)
            return polygon;
    }
}

GPolygonF RandomPolygons::nextFractional(int vertices, double radius, double innerShare)
{
    for (;;) {
        const QVector<double> angles = sortedAngles(vertices);
        const QPointF centre(m_random.generateDouble() * 600 - 300,
                             m_random.generateDouble() * 600 - 300);
        GPolygonF polygon;
        for (double angle : angles) {
            const double r = radius * (innerShare + (1 - innerShare) * m_random.generateDouble());
            const QPointF point = centre + r * QPointF(std::cos(angle), std::sin(angle));
            // Narrowed before the checks, so the polygon judged here is the one a single-precision
            // library receives.
            polygon.append(QPointF(float(point.x()), float(point.y())));
        }
        if (isSimple(polygon) && exactArea(polygon) > 0)
            return polygon;
    }
}

QVector<double> RandomPolygons::sortedAngles(int vertices)
{
    QVector<double> angles;
    for (int i = 0; i < vertices; ++i)
        angles.append(m_random.generateDouble() * 2 * M_PI);
    // Rising angles put the corners in counter-clockwise order around the centre.
    std::sort(angles.begin(), angles.end());
    return angles;
}

bool RandomPolygons::isSimple(const GPolygonF &polygon)
{
    const int n = polygon.size();
    // Repeated points need their own pass, because the edge test below skips neighbouring edges.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (polygon[i] == polygon[j])
                return false;
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 2; j < n; ++j) {
            // The closing edge is a neighbour of the first one and shares a corner with it. In a
            // triangle this leaves no pair to test.
            if (i == 0 && j == n - 1)
                continue;
            if (segmentsTouch(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n]))
                return false;
        }
    }
    // A vertex on an adjacent edge's line, folding back onto it.
    for (int i = 0; i < n; ++i) {
        const QPointF &a = polygon[(i + n - 1) % n], &b = polygon[i], &c = polygon[(i + 1) % n];
        // The negative dot product tells a fold from a straight vertex: steps (2,0) and (-1,0)
        // give -2 and fail, while collinear runs give a positive value and pass.
        if (cross(a, b, c) == 0 && (b - a).x() * (c - b).x() + (b - a).y() * (c - b).y() < 0)
            return false;
    }
    return true;
}

bool RandomPolygons::contains(const GPolygonF &polygon, const QPointF &point)
{
    bool inside = false;
    const int n = polygon.size();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPointF &a = polygon[i], &b = polygon[j];
        // Counts the edges crossed to the right of the point. Comparing with > on both ends counts
        // a shared corner once and skips horizontal edges, which also keeps the division from
        // meeting zero. A point on the boundary may come out either way.
        if ((a.y() > point.y()) != (b.y() > point.y())
            && point.x() < (b.x() - a.x()) * (point.y() - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

// Signed: positive for counter-clockwise, negative for clockwise, 0 for no points. Products of
// float coordinates are exact in double, though their sum may still round.
double RandomPolygons::exactArea(const QPolygonF &polygon)
{
    double sum = 0;
    const int n = polygon.size();
    for (int i = 0, j = n - 1; i < n; j = i++)
        sum += polygon[j].x() * polygon[i].y() - polygon[i].x() * polygon[j].y();
    return sum / 2;
}
