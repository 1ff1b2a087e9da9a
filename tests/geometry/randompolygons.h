#pragma once

#include "gpolygonf.h"

#include <QRandomGenerator>

// Deterministic random simple polygons for property tests: star-shaped around
// a centre, snapped to a grid of the given step, optionally with collinear
// runs and a convex outline. Always counter-clockwise and without repeated
// points.
class RandomPolygons
{
public:
    explicit RandomPolygons(quint32 seed) : m_random(seed) { }

    GPolygonF next(int vertices, double gridStep, bool convex, bool collinearRuns);
    // Star-shaped around a centre within 300 of the origin, every point
    // between innerShare and 1 of the radius from it, coordinates exact
    // floats but off any grid. Many vertices on a small radius bring corners
    // within a fraction of a pixel of other edges.
    GPolygonF nextFractional(int vertices, double radius, double innerShare);

    // Proper crossings between non-adjacent edges, or repeated points.
    static bool isSimple(const GPolygonF &polygon);
    static bool contains(const GPolygonF &polygon, const QPointF &point);
    static double exactArea(const QPolygonF &polygon);

private:
    QVector<double> sortedAngles(int vertices);

    QRandomGenerator m_random;
};
