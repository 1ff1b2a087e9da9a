#pragma once

#include "gpolygonf.h"

#include <QImage>
#include <QPoint>
#include <QPolygonF>

#include <optional>
#include <vector>

// Walks once around the boundary of one opaque region of an image's alpha
// channel and turns the walk into a simplified outline in the y-up frame.
// A pixel is opaque only when its alpha is strictly above the threshold, and
// regions touching at a corner count as one region in both modes.
class Tracer
{
public:
    // Where the walk puts the pixel grid: Natural centres pixel (x, y) on
    // (x, y) and cuts corners through edge midpoints; Straight puts its
    // top-left corner at (x, y) and follows pixel edges.
    enum Mode { Natural = 0, Straight = 1 };

    Tracer();

    // A clicked pixel: the walk starts at the top of the opaque column run
    // that contains it. Pixel (0, 0) is a click like any other.
    void setStartPoint(const QPoint &pixel);
    // Back to the automatic start: the first opaque pixel in row order.
    void clearStartPoint();

    // Replaces the outline by the walk of the mode around the region found
    // from the start point; an empty outline when there is no opaque start
    // pixel or the mode is unknown.
    void trace(const QImage &image, int alphaThreshold, int mode);
    // The walks from a start pixel that is opaque below a transparent pixel;
    // any other start empties the outline, as the walk would not come back.
    void traceNatural(int x, int y);
    void traceStraight(int x, int y);

    // The outline flipped to y up, re-started after its longest edge and
    // simplified; empty before the first successful trace.
    GPolygonF polygon(float tolerance) const;

    const QImage &image() const { return m_image; }
    int alphaThreshold() const { return m_alphaThreshold; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::optional<QPoint> startPoint() const { return m_startPoint; }
    // The walk's points in image coordinates, y growing downwards.
    const QPolygonF &outline() const { return m_outline; }

private:
    bool isOpaque(int x, int y) const;
    bool isStartPixel(int x, int y) const;
    std::optional<QPoint> findStartPixel() const;

    QImage m_image;
    int m_alphaThreshold = 0;
    int m_width = 0;
    int m_height = 0;
    std::optional<QPoint> m_startPoint;
    QPolygonF m_outline;
    // m_image in a 32-bit form that holds the alpha, shared with it when it
    // is one already.
    QImage m_pixels;
};

// The same ring re-started at the end point of its longest edge (the first
// of equally long ones), so that edge becomes the implicit closing edge.
GPolygonF startAfterLongestEdge(const QPolygonF &ring);

// Drops points closer than the tolerance to the last kept one, then runs
// Douglas-Peucker between the first and the last point. When fewer than
// three points would remain, which is no outline, keeps the first point, the
// point farthest from it and the point farthest from their line, so a larger
// tolerance never gives more points; fewer than three points stay as they are.
GPolygonF simplifyPolygon(const QPolygonF &points, float tolerance);

// Marks (sets to 1) the farthest point between first and last when it lies
// more than the tolerance off their chord, then does the same on both sides
// of it. marks holds one entry per point; first and last are not marked.
void douglasPeucker(const QPolygonF &points, int first, int last, std::vector<int> &marks,
                    float tolerance);
