#pragma once

#include "decompositionthreads.h"
#include "gpolygonf.h"
#include "polygonexport.h"

#include <QFuture>
#include <QHash>
#include <QVariantMap>

#include <exception>

class ElementListModel;
class FixturePolygon;

// The part of a polygon fixture's template data that rests on its outline
// alone (the convex pieces and the hull in the exporter's frame), built for
// all polygon fixtures of a document ahead of the rest. Each task works on
// its own copy of one outline and of its conversion and touches neither the
// document nor anything else shared; the calling thread collects the results
// in document order. A failure is kept with its fixture and thrown when that
// fixture's data is asked for, so the error a publish reports is the one met
// first in document order.
//
// The tasks start with the batch and run while its owner does other work;
// asking for a fixture's data waits for that fixture's task only.
class PolygonDataBatch
{
public:
    using Builder = QVariantMap (*)(const GPolygonF &outline, const PolygonExport &conversion);

    // An empty batch: each fixture's data is built when asked for.
    explicit PolygonDataBatch(Builder builder);
    PolygonDataBatch(Builder builder, const ElementListModel *document,
                     DecompositionThreads threads);
    // Drops the results not yet asked for and waits for the running tasks,
    // which hold no reference to the batch but should not outlive its use.
    ~PolygonDataBatch();
    PolygonDataBatch(const PolygonDataBatch &) = delete;
    PolygonDataBatch &operator=(const PolygonDataBatch &) = delete;

    // What the builder gives for the fixture's outline; throws what it threw.
    QVariantMap data(const FixturePolygon *fixture) const;

private:
    struct Job
    {
        GPolygonF outline;
        PolygonExport conversion;
    };
    struct Result
    {
        QVariantMap data;
        std::exception_ptr error;
    };
    // Runs on a pool thread: nothing may escape it.
    struct Task
    {
        using result_type = Result;
        Result operator()(const Job &job) const;
        Builder builder;
    };

    static Job jobOf(const FixturePolygon *fixture);

    Builder m_builder;
    // Where each fixture's result stands in the future's results.
    QHash<const FixturePolygon *, int> m_indexes;
    QFuture<Result> m_results;
};
