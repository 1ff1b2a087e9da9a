#pragma once

#include <QLine>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QString>

// Exact integer geometry on points, segments and polygons. Every decision is
// made on 64-bit products (128-bit where two products are multiplied), so
// results are exact as long as coordinates and their differences fit in an
// int. Polygons are implicit rings; a positive area is counter-clockwise in
// the y-up frame.
namespace PolygonTools {

qint64 squaredLength(const QPoint &v);
double squaredLength(const QPointF &v);
qint64 dotProduct(const QPoint &a, const QPoint &b);
// Non-zero vectors pointing exactly the same way.
bool isSameDirection(const QPoint &a, const QPoint &b);
// Left of, or on, the line through s (y-up frame).
bool isLeftOrOn(const QLine &s, const QPoint &q);
bool isRightOrOn(const QLine &s, const QPoint &q);
// On the closed segment; a degenerate segment contains only its own point.
bool isOnSegment(const QLine &s, const QPoint &q);

// Without includeTouching only a proper crossing of both interiors counts;
// with it any shared point of the closed segments does.
bool segmentsIntersect(const QLine &a, const QLine &b, bool includeTouching);
// Collinear segments sharing more than a touching end. The answer depends on
// the argument order; merged (when given) receives the joint extent.
bool segmentsOverlap(const QLine &a, const QLine &b, QLine *merged = nullptr);
// Whether s meets any closed edge of the polygon. Without
// includeSharedEndpoints, edges sharing an end point with s are skipped.
bool segmentIntersectsPolygon(const QLine &s, QPolygon polygon, bool includeSharedEndpoints);

qint64 twiceSignedArea(const QPolygon &polygon);
double signedArea(const QPolygon &polygon);
// At least three points and a positive area.
bool isCounterClockwise(const QPolygon &polygon);
QPolygon reversed(const QPolygon &polygon);
QPolygon toCounterClockwise(const QPolygon &polygon);
QPolygon toClockwise(const QPolygon &polygon);
// Each coordinate times its numerator over the denominator, rounded by adding
// half the denominator and dividing toward zero. The denominator must not be 0.
QPolygon scaled(const QPolygon &polygon, int numeratorX, int numeratorY, int denominator);
// Quarter turns inside the frame from (0,0) to corner; any other angle gives
// an empty polygon.
QPolygon rotatedInFrame(const QPolygon &polygon, int degrees, const QPoint &corner);
QPolygon startingAtLowestPoint(const QPolygon &polygon);
// Drops points where the outline runs straight on; fewer than three points
// left give an empty polygon.
QPolygon removeCollinearPoints(const QPolygon &polygon);
QPolygon square(const QPoint &centre, int halfSize);
// A counter-clockwise quadrilateral around the segment, shaped by its slope.
QPolygon thickSegment(const QLine &segment, int thickness);
// "svg", "c++" or "json"; any other format gives an empty string.
QString polygonToText(const QPolygon &polygon, const QString &format);

// Closed edges crossing or touching edges that share no vertex position.
bool isSelfIntersecting(const QPolygon &polygon);
// One merged stretch per pair of edges that overlap along one line.
QList<QLine> overlappingEdges(const QPolygon &polygon);
// Cuts along the diagonal between points i and j; the polygon alone when
// that leaves a piece of fewer than three points.
QList<QPolygon> splitAtDiagonal(const QPolygon &polygon, int i, int j);
// The first diagonal giving two counter-clockwise pieces, or the polygon alone.
QList<QPolygon> splitInTwo(const QPolygon &polygon);

} // namespace PolygonTools

// Lexicographic point orders: x first, then y, exact.
bool pointLessThan(const QPoint &a, const QPoint &b);
bool pointFLessThan(const QPointF &a, const QPointF &b);
