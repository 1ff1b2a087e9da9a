#include "shapecirclehandle.h"

#include <cmath>

namespace {

double distanceFromCentre(const QPointF &position)
{
    return std::sqrt(position.x() * position.x() + position.y() * position.y());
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
    // A drag onto the centre keeps the last radius, as the typed radius
    // refuses anything but a positive one.
    if (!(distanceFromCentre(position) > 0))
        position = pos();
    const double r = distanceFromCentre(position);
    setToolTip(radiusText(r));
    reportPosition(QPointF(r, 0));
}
