#pragma once

#include "decompositionthreads.h"
#include "gpolygonf.h"
#include "polygonexport.h"

#include <QFuture>
#include <QHash>
#include <QVariantMap>

#include <exception>
#include <vector>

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
    // then leaves the results to several pool threads to free: for a large
    // document one thread takes a while, which the end of a publish waits for.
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
    // Runs on a pool thread and touches only its own job and result; the
    // future reports the index once the result is in place.
    struct Task
    {
        using result_type = int;
        int operator()(int index) const;
        Builder builder;
        const Job *jobs;
        Result *results;
    };

    static Job jobOf(const FixturePolygon *fixture);
    static void releaseInSlices(std::vector<Result> results);

    Builder m_builder;
    // Where each fixture's job and result stand.
    QHash<const FixturePolygon *, int> m_indexes;
    std::vector<Job> m_jobs;
    std::vector<Result> m_results;
    QFuture<int> m_finished;
};
