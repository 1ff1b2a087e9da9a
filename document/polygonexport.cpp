/*
 * Converts an outline point by point into the exporter's frame, gives it the wanted winding and
 * shifts it by the origin.
 */
#include "polygonexport.h"

#include <algorithm>

PolygonExport::PolygonExport(const ExporterFrame &frame, bool counterClockwise,
                             const QPointF &origin)
    : m_frame(frame), m_counterClockwise(counterClockwise), m_origin(origin)
{
}

GPolygonF PolygonExport::exported(const GPolygonF &polygon) const
{
    GPolygonF converted;
    converted.reserve(polygon.size());
    for (const QPointF &point : polygon)
        converted.append(m_frame.toExporter(point));
    // Turned in place: most outlines turn, and a publish exports every piece.
    if (converted.isCounterClockwise() != m_counterClockwise)
        std::reverse(converted.begin(), converted.end());
    // Subtracted after the frame change, so the origin has to be given in the exporter's
    // coordinates.
    converted.translate(-m_origin);
    return converted;
}
