/*
 * Splits a document's polygon outlines on Qt's global pool inside the constructor, which blocks
 * until the last one is done, and then hands the pieces out by fixture pointer. A fixture the
 * batch does not hold is split on the spot by the caller's thread, so a lookup works the same on
 * an empty batch. Results are never refreshed: an outline changed after construction still gets
 * its old pieces.
 */
#include "convexpiecebatch.h"

#include "convexdecomposition.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"

#include <QVector>
#include <QtConcurrent/QtConcurrentMap>

ConvexPieceBatch::ConvexPieceBatch(const ElementListModel *document, DecompositionThreads threads)
{
    if (threads == DecompositionThreads::CallingThread)
        return;
    // The two lists grow in step, and blockingMapped keeps the order of its input, so result i
    // belongs to fixture i.
    QVector<const FixturePolygon *> fixtures;
    QVector<GPolygonF> outlines;
    for (int row = 0; row < document->rowCount(); ++row) {
        const Element *body = document->element(row);
        if (!body)
            continue;
        for (const Fixture *fixture : body->fixtures()) {
            if (const auto *polygon = dynamic_cast<const FixturePolygon *>(fixture)) {
                fixtures.append(polygon);
                // A deep copy, so no task shares even the reference count of
                // the document's outline.
                GPolygonF outline = polygon->polygon();
                outline.detach();
                outlines.append(outline);
            }
        }
    }
    const QList<Result> results
        = QtConcurrent::blockingMapped<QList<Result>>(outlines, &ConvexPieceBatch::split);
    m_results.reserve(results.size());
    for (int i = 0; i < results.size(); ++i)
        m_results.insert(fixtures.at(i), results.at(i));
}

QList<GPolygonF> ConvexPieceBatch::pieces(const FixturePolygon *fixture) const
{
    const auto found = m_results.constFind(fixture);
    if (found == m_results.constEnd())
        return splitIntoConvexPolygons(fixture->polygon());
    if (found->error)
        std::rethrow_exception(found->error);
    return found->pieces;
}

// Runs on a pool thread: nothing may escape it.
ConvexPieceBatch::Result ConvexPieceBatch::split(const GPolygonF &outline)
{
    Result result;
    try {
        result.pieces = splitIntoConvexPolygons(outline);
    } catch (...) {
        // Kept as a pointer so that the calling thread can throw it again, at each lookup of this
        // fixture.
        result.error = std::current_exception();
    }
    return result;
}
