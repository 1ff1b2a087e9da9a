#pragma once

#include <QPointF>
#include <QSize>

// The rules between a body's two frames. The editor's frame has y growing
// upwards from the image's bottom edge; the exporter's frame is the same, or
// mirrored with y growing downwards from the top edge. Relative points are
// fractions of the image size.
class ExporterFrame
{
public:
    ExporterFrame(const QSize &imageSize, bool yAxisDown);

    QPointF toAbsolute(const QPointF &relative) const;
    QPointF toRelative(const QPointF &absolute) const;
    // The mirroring is its own inverse, so both directions are one rule.
    QPointF toExporter(const QPointF &editorPoint) const { return mirrored(editorPoint); }
    QPointF fromExporter(const QPointF &exporterPoint) const { return mirrored(exporterPoint); }
    // A relative point of the exporter's frame as an absolute editor point.
    QPointF fromExporterRelative(const QPointF &relative) const
    {
        return fromExporter(toAbsolute(relative));
    }

    // The editor point on the nearest whole pixel of the exporter's frame:
    // where an anchor set by the user lands, as the Pixel fields show it and
    // a publish writes it.
    QPointF onWholeExporterPixel(const QPointF &editorPoint) const;
    // Where an anchor moved from one editor point to another lands: each
    // coordinate that moved on the nearest whole pixel of the exporter's
    // frame, a tie towards where it came from, so that a step of one pixel
    // from between two pixels goes one way; a coordinate left as it was
    // stays exactly, fraction and all.
    QPointF landedMove(const QPointF &from, const QPointF &to) const;

private:
    QPointF mirrored(const QPointF &point) const;

    QSize m_imageSize;
    bool m_yAxisDown;
};
