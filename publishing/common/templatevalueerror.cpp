/*
 * Lets finite numbers through and throws for infinities and NaN, naming the value in the message.
 */
#include "templatevalueerror.h"

#include <QPointF>

#include <cmath>

double TemplateValueError::finite(double number, const QString &what)
{
    if (!std::isfinite(number))
        throw TemplateValueError(tr("%1 is not a finite number (%2)").arg(what).arg(number));
    return number;
}

void TemplateValueError::checkFinite(const QPointF &point, const char *what)
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
        // x goes first, so it is the one reported when both are bad.
        finite(point.x(), tr(what));
        finite(point.y(), tr(what));
    }
}
