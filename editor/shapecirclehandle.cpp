#include "shapecirclehandle.h"

#include "coordinaterange.h"
#include "numbertext.h"

#include <cmath>

namespace {

double distanceFromCentre(const QPointF &position)
{
    // The squares of a far position overflow where the distance does not.
    return std::hypot(position.x(), position.y());
}

QString radiusText(double radius)
{
    return QStringLiteral("r=%1").arg(NumberText::shortest(radius));
}

} // namespace

ShapeCircleHandle::ShapeCircleHandle(Shape *shape, double radius)
    : ShapeHandle(shape, radius, 0), m_radius(radius)
{
    placeRadius(radius);
}

ShapeCircleHandle::~ShapeCircleHandle() = default;

void ShapeCircleHandle::placeRadius(double radius)
{
    m_radius = radius;
    placeAt(QPointF(radius, 0));
    setToolTip(radiusText(radius));
}

void ShapeCircleHandle::setHandlePos(QPointF &position)
{
    // A drag onto the centre or past the range keeps the last radius, as the
    // typed radius refuses the same.
    const double distance = distanceFromCentre(position);
    if (!(distance > 0 && CoordinateRange::holds(distance)))
        position = pos();
    m_radius = distanceFromCentre(position);
    setToolTip(radiusText(m_radius));
    reportPosition(QPointF(m_radius, 0));
}
