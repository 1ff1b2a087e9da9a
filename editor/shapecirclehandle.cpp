#include "shapecirclehandle.h"

#include <cmath>

namespace {

QString radiusText(double radius)
{
    return QStringLiteral("r=%1").arg(radius);
}

} // namespace

ShapeCircleHandle::ShapeCircleHandle(Shape *shape, double radius)
    : ShapeHandle(shape, radius, 0)
{
    setToolTip(radiusText(radius));
}

ShapeCircleHandle::~ShapeCircleHandle() = default;

double ShapeCircleHandle::radius() const
{
    return std::sqrt(pos().x() * pos().x() + pos().y() * pos().y());
}

void ShapeCircleHandle::setHandlePos(QPointF &position)
{
    const double r = std::sqrt(position.x() * position.x() + position.y() * position.y());
    setToolTip(radiusText(r));
    reportPosition(QPointF(r, 0));
}
