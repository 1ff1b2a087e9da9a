#pragma once

#include "gpolygonf.h"

#include <QList>
#include <QPolygonF>

// The most area the convex merging may leave uncovered when it takes nearly
// straight vertices out of its pieces, counted per vertex taken out: for each
// point of the outline that lies just outside a piece's edge, within the turn
// the merging removes from one piece, the sliver between that edge and the
// point. Whatever a run of such points cuts off lies within the sum of their
// slivers.
double mergeSliverArea(const QList<GPolygonF> &pieces, const QPolygonF &outline);
