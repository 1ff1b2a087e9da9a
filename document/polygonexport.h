#pragma once

#include "exporterframe.h"
#include "gpolygonf.h"

#include <QPointF>

// How the outlines of one body reach an exporter: into its frame, in its
// winding, relative to its origin. A plain value, so work on copies of
// outlines can carry it away from the document.
class PolygonExport
{
public:
    PolygonExport(const ExporterFrame &frame, bool counterClockwise, const QPointF &origin);

    GPolygonF exported(const GPolygonF &polygon) const;

private:
    ExporterFrame m_frame;
    bool m_counterClockwise;
    QPointF m_origin;
};
