#pragma once

#include "basicedgeadjacency.h"

#include <QPointF>

// The triangles on the two sides of an edge of a TriangleMesh.
using EdgeAdjacency = BasicEdgeAdjacency<QPointF>;
