#pragma once

#include "error.h"

#include <QCoreApplication>
#include <QList>

class TemplateSource;

// Finds the fixtures whose outline encloses no area: polygons without
// area (GPolygonF::hasArea), which publish without convex pieces, and
// circles of a radius of 0 or less, which publish as they are. Either leaves
// a game nothing to collide with; a stored project can still hold one.
class OutlineAreaCheck
{
    Q_DECLARE_TR_FUNCTIONS(OutlineAreaCheck)

public:
    // One warning per such fixture, naming its body and its number, in
    // document order. Reads the copy the output was made from, never the
    // document, which may have changed since.
    static QList<Warning> warnings(const TemplateSource &source);
};
