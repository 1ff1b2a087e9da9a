#pragma once

#include "decompositionthreads.h"
#include "gpolygonf.h"

#include <QHash>
#include <QList>

#include <exception>

class ElementListModel;
class FixturePolygon;

// The convex pieces of a document's polygon fixtures, split ahead of
// building the template data. Each task works on its own copy of one outline
// and touches neither the document nor anything else shared; the calling
// thread collects the results in document order. A failed split is kept with
// its fixture and thrown when that fixture's pieces are asked for, so the
// error a publish reports is the one met first in document order.
class ConvexPieceBatch
{
public:
    // An empty batch: every fixture is split when asked for.
    ConvexPieceBatch() = default;
    ConvexPieceBatch(const ElementListModel *document, DecompositionThreads threads);

    // The pieces of the fixture's outline, as splitIntoConvexPolygons gives
    // them; throws what it threw.
    QList<GPolygonF> pieces(const FixturePolygon *fixture) const;

private:
    struct Result
    {
        QList<GPolygonF> pieces;
        std::exception_ptr error;
    };

    static Result split(const GPolygonF &outline);

    QHash<const FixturePolygon *, Result> m_results;
};
