/*
 * Converts points between the editor's and the exporter's frame and rounds anchors to whole
 * pixels. Rounding is done on exporter coordinates and the result is mirrored back, so callers
 * pass and receive editor points.
 */
#include "exporterframe.h"

#include <cmath>

namespace {

double landedCoordinate(double from, double to)
{
    const double below = std::floor(to);
    // From 2.5, a step up to 3.5 lands on 3 and a step down to 1.5 on 2, half a pixel either way;
    // std::round alone would send 3.5 to 4.
    if (to - below == 0.5)
        return to > from ? below : below + 1;
    return std::round(to);
}

} // namespace

ExporterFrame::ExporterFrame(const QSize &imageSize, bool yAxisDown)
    : m_imageSize(imageSize), m_yAxisDown(yAxisDown)
{
}

QPointF ExporterFrame::toAbsolute(const QPointF &relative) const
{
    return QPointF(relative.x() * m_imageSize.width(), relative.y() * m_imageSize.height());
}

// A fraction of a side that is not there (a body whose image never loaded)
// is 0, not an infinity or NaN.
QPointF ExporterFrame::toRelative(const QPointF &absolute) const
{
    return QPointF(m_imageSize.width() > 0 ? absolute.x() / m_imageSize.width() : 0.0,
                   m_imageSize.height() > 0 ? absolute.y() / m_imageSize.height() : 0.0);
}

QPointF ExporterFrame::mirrored(const QPointF &point) const
{
    // With a height of 10, y 3 becomes 7 and 7 becomes 3 again.
    return m_yAxisDown ? QPointF(point.x(), m_imageSize.height() - point.y()) : point;
}

QPointF ExporterFrame::onWholeExporterPixel(const QPointF &editorPoint) const
{
    // The frame decides ties: at height 10, editor y 2.5 is 7.5 mirrored, rounds to 8 and returns
    // as 2; unmirrored it becomes 3.
    const QPointF exporterPoint = toExporter(editorPoint);
    return fromExporter(QPointF(std::round(exporterPoint.x()), std::round(exporterPoint.y())));
}

QPointF ExporterFrame::landedMove(const QPointF &from, const QPointF &to) const
{
    const QPointF start = toExporter(from);
    const QPointF end = toExporter(to);
    const QPointF landed = fromExporter(
        QPointF(landedCoordinate(start.x(), end.x()), landedCoordinate(start.y(), end.y())));
    // Moving (1.5, 2.5) to (4.2, 2.5) gives (4, 2.5): the untouched y skips the rounding.
    return QPointF(to.x() == from.x() ? from.x() : landed.x(),
                   to.y() == from.y() ? from.y() : landed.y());
}
