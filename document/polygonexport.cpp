#include "polygonexport.h"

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
    converted = m_counterClockwise ? converted.toCounterClockwise() : converted.toClockwise();
    converted.translate(-m_origin);
    return converted;
}
