#include "exporterframe.h"

ExporterFrame::ExporterFrame(const QSize &imageSize, bool yAxisDown)
    : m_imageSize(imageSize), m_yAxisDown(yAxisDown)
{
}

QPointF ExporterFrame::toAbsolute(const QPointF &relative) const
{
    return QPointF(relative.x() * m_imageSize.width(), relative.y() * m_imageSize.height());
}

QPointF ExporterFrame::toRelative(const QPointF &absolute) const
{
    return QPointF(absolute.x() / m_imageSize.width(), absolute.y() / m_imageSize.height());
}

QPointF ExporterFrame::mirrored(const QPointF &point) const
{
    return m_yAxisDown ? QPointF(point.x(), m_imageSize.height() - point.y()) : point;
}
