#pragma once

#include "basictriangle.h"

#include <QMetaType>

// The double triangle: three QPointF corners compared with QPointF's fuzzy
// equality; the signed area is summed in doubles.
using TriangleF = BasicTriangle<QPointF>;

Q_DECLARE_METATYPE(TriangleF)
