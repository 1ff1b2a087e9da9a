#pragma once

#include "convexpiecesplace.h"
#include "gpolygonf.h"
#include "polygonexport.h"

#include <QHash>
#include <QVariantMap>

#include <exception>
#include <memory>

class Element;
class ElementListModel;
class FixturePolygon;
class TaskThreads;

// The part of a polygon fixture's template data that rests on its outline
// alone (the convex pieces and the hull in the exporter's frame), built for
// all polygon fixtures of a document ahead of the rest. Each task works on
// its own copy of one outline and of its conversion and touches neither the
// document nor anything else shared; the calling thread collects the results
// in document order. A failure is kept with its fixture and thrown when that
// fixture's data is asked for, so the error a publish reports is the one met
// first in document order.
//
// The tasks start as their bodies join the batch and run while its owner
// does other work, such as reading the rest of the document, but no further
// than some thousand tasks past the furthest fixture asked for, whose data
// leaves the batch: what waits for the hand-over stays small. Asking for a
// fixture's data waits for that fixture's task only, and the asking thread
// runs the tasks nobody has taken meanwhile instead of sleeping: the batch
// finishes even when the pool's threads are all busy elsewhere, or the
// system starts none.
class PolygonDataBatch
{
public:
    using Builder = QVariantMap (*)(const GPolygonF &outline, const PolygonExport &conversion);
    // What one fixture's data is built from: a copy of its outline and of
    // its conversion.
    struct Job
    {
        GPolygonF outline;
        PolygonExport conversion;
    };

    // An empty batch: each fixture's data is built when asked for, unless
    // its body joined the batch.
    explicit PolygonDataBatch(Builder builder);
    // A batch the document's bodies joined when the pool is to be used.
    PolygonDataBatch(Builder builder, const ElementListModel *document, ConvexPiecesPlace place);
    // Drops the tasks nobody has taken and waits for the running ones, then
    // leaves the results to several idle threads to free: for a large
    // document one thread takes a while, which the end of a publish waits for.
    // Allocates nothing that may fail, so that it may run while a failure
    // unwinds: without memory for that, the calling thread frees them.
    ~PolygonDataBatch();
    PolygonDataBatch(const PolygonDataBatch &) = delete;
    PolygonDataBatch &operator=(const PolygonDataBatch &) = delete;

    // Starts the tasks of the body's polygon fixtures on the pool. The
    // results stand for the body as it is now: it must not change before its
    // data is asked for.
    void addBody(const Element *body);
    // The threads the tasks of every batch run on, as many as the machine
    // runs at once.
    static TaskThreads &pool();
    static Job jobOf(const FixturePolygon *fixture);
    // What the builder gives for the outline of the fixture that joined the
    // batch as key, else for the job, which the calling thread then runs;
    // throws what it threw. The key is only compared, never read. The batch
    // keeps no copy: each fixture's data is taken once.
    QVariantMap take(const FixturePolygon *key, const Job &job);

private:
    struct Result
    {
        QVariantMap data;
        std::exception_ptr error;
        // Kept as a mark, not as the exception: once the memory is out,
        // every job that runs meets it, and the exceptions each would hold
        // then come from the runtime's small reserve, which their number
        // would use up, and a throw without memory for its exception ends
        // the program.
        bool outOfMemory = false;
    };
    class Work;

    static void releaseInSlices(std::shared_ptr<Work> work) noexcept;

    Builder m_builder;
    // Where each fixture's job and result stand.
    QHash<const FixturePolygon *, int> m_indexes;
    // Made with the first task. Shared with the pool's runners, which may
    // outlive the batch without anything left to do.
    std::shared_ptr<Work> m_work;
};
