#pragma once

#include "error.h"

#include <QCoreApplication>
#include <QList>

class ElementListModel;

// Finds the polygon fixtures whose outline encloses no area
// (GPolygonF::hasArea). They publish without convex pieces, which leaves a
// game nothing to collide with; a stored project can still hold one.
class OutlineAreaCheck
{
    Q_DECLARE_TR_FUNCTIONS(OutlineAreaCheck)

public:
    // One warning per such fixture, naming its body and its number, in
    // document order.
    static QList<Warning> warnings(const ElementListModel *document);
};
