#include "shapecirclehandle.h"

#include "coordinaterange.h"

#include <cmath>

namespace {

double distanceFromCentre(const QPointF &position)
{
    // The squares of a far position overflow where the distance does not.
    return std::hypot(position.x(), position.y());
}

QString radiusText(double radius)
{
    return QStringLiteral("r=%1").arg(radius);
}

} // namespace

ShapeCircleHandle::ShapeCircleHandle(Shape *shape, double radius) : ShapeHandle(shape, radius, 0)
{
    setToolTip(radiusText(radius));
}

ShapeCircleHandle::~ShapeCircleHandle() = default;

double ShapeCircleHandle::radius() const
{
    return distanceFromCentre(pos());
}

void ShapeCircleHandle::setHandlePos(QPointF &position)
{
    // A drag onto the centre or past the range keeps the last radius, as the
    // typed radius refuses the same.
    const double distance = distanceFromCentre(position);
    if (!(distance > 0 && CoordinateRange::holds(distance)))
        position = pos();
    const double r = distanceFromCentre(position);
    setToolTip(radiusText(r));
    reportPosition(QPointF(r, 0));
}
