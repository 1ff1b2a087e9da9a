/*
 * Tests values against one symmetric range and brings them within it, the forms for points,
 * polygons and circles resting on those for a single number.
 */
#include "coordinaterange.h"

#include <algorithm>
#include <cmath>

bool CoordinateRange::holds(double coordinate)
{
    // A comparison with NaN is false, so NaN is refused here without a test of its own, as
    // infinity is.
    return std::fabs(coordinate) <= maximumMagnitude;
}

bool CoordinateRange::holds(const QPointF &point)
{
    return holds(point.x()) && holds(point.y());
}

bool CoordinateRange::holds(const GPolygonF &polygon)
{
    return std::all_of(polygon.cbegin(), polygon.cend(),
                       [](const QPointF &point) { return holds(point); });
}

bool CoordinateRange::holds(const GCircle &circle)
{
    return holds(circle.center) && holds(circle.radius);
}

QString CoordinateRange::refusal()
{
    return tr("a coordinate is not a number or lies more than %1 pixels from the origin")
        .arg(maximumMagnitude, 0, 'f', 0);
}

double CoordinateRange::bounded(double coordinate)
{
    // A clamp compares too, so NaN would pass through it unchanged.
    if (std::isnan(coordinate))
        return 0;
    return std::clamp(coordinate, -maximumMagnitude, maximumMagnitude);
}

QPointF CoordinateRange::bounded(const QPointF &point)
{
    return QPointF(bounded(point.x()), bounded(point.y()));
}

GPolygonF CoordinateRange::bounded(const GPolygonF &polygon)
{
    GPolygonF within(polygon);
    for (QPointF &point : within)
        point = bounded(point);
    return within;
}

GCircle CoordinateRange::bounded(const GCircle &circle)
{
    // The radius keeps its sign: -5 stays -5.
    return GCircle(bounded(circle.center), bounded(circle.radius));
}
