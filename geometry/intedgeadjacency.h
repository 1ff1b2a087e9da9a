#pragma once

#include "basicedgeadjacency.h"

#include <QPoint>

// The triangles on the two sides of an edge of an IntTriangleMesh.
using IntEdgeAdjacency = BasicEdgeAdjacency<QPoint>;
