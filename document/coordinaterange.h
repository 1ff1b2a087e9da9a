#pragma once

#include "gcircle.h"
#include "gpolygonf.h"

#include <QCoreApplication>
#include <QPointF>
#include <QString>

// What a coordinate of a body may be, in pixels of its editor frame: a
// vertex, a circle's centre and radius, the anchor point. Every way a value
// comes in asks here: the project reader, the editor's fields and handles,
// paste, and the model's own changes. The range keeps the canvas at its
// largest zoom well inside the int scroll range, the exact predicates'
// fixed-point grid and the single-precision convex pieces exact at whole
// pixels, and every published number a plain JSON number.
// The easy mistake is to clamp an offered value silently: a value outside
// is refused where it is offered, and only the reader brings a stranger's
// value within, with a notice.
class CoordinateRange
{
    Q_DECLARE_TR_FUNCTIONS(CoordinateRange)

public:
    // About sixty times the largest image side: room around any sprite, and far
    // from where float narrowing or int scroll bars would lose a pixel.
    static constexpr double maximumMagnitude = 1000000.0;
    // Finite and at most maximumMagnitude from zero.
    static bool holds(double coordinate);
    static bool holds(const QPointF &point);
    static bool holds(const GPolygonF &polygon);
    // A radius of 0 or less is held, and published with a warning; only the
    // editor's handle, which cannot sit on the centre, needs one above 0.
    static bool holds(const GCircle &circle);

    // Why a value the range does not hold is refused, a clause for a
    // sentence.
    static QString refusal();

    // The nearest value within the range; not a number gives 0.
    static double bounded(double coordinate);
    static QPointF bounded(const QPointF &point);
    static GPolygonF bounded(const GPolygonF &polygon);
    static GCircle bounded(const GCircle &circle);
};
