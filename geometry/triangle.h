#pragma once

#include "basictriangle.h"

#include <QMetaType>

// The integer triangle: three QPoint corners compared exactly; the signed
// area is summed in 64-bit integers and so is exact.
using Triangle = BasicTriangle<QPoint>;

Q_DECLARE_METATYPE(Triangle)
