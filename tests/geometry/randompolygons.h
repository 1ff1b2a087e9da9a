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

    // Proper crossings between non-adjacent edges, or repeated points.
    static bool isSimple(const GPolygonF &polygon);
    static bool contains(const GPolygonF &polygon, const QPointF &point);
    static double exactArea(const QPolygonF &polygon);

private:
    QRandomGenerator m_random;
};
