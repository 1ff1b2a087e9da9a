#include "polygondatabatch.h"

#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

PolygonDataBatch::PolygonDataBatch(Builder builder) : m_builder(builder) { }

PolygonDataBatch::PolygonDataBatch(Builder builder, const ElementListModel *document,
                                   DecompositionThreads threads)
    : m_builder(builder)
{
    if (threads == DecompositionThreads::CallingThread)
        return;
    QList<Job> jobs;
    for (int row = 0; row < document->rowCount(); ++row) {
        const Element *body = document->element(row);
        if (!body)
            continue;
        for (const Fixture *fixture : body->fixtures()) {
            if (const auto *polygon = dynamic_cast<const FixturePolygon *>(fixture)) {
                m_indexes.insert(polygon, jobs.size());
                jobs.append(jobOf(polygon));
            }
        }
    }
    m_results = QtConcurrent::mapped(jobs, Task {builder});
}

PolygonDataBatch::~PolygonDataBatch()
{
    m_results.cancel();
    m_results.waitForFinished();
}

QVariantMap PolygonDataBatch::data(const FixturePolygon *fixture) const
{
    const auto found = m_indexes.constFind(fixture);
    if (found == m_indexes.constEnd()) {
        const Job job = jobOf(fixture);
        return m_builder(job.outline, job.conversion);
    }
    const Result result = m_results.resultAt(found.value());
    if (result.error)
        std::rethrow_exception(result.error);
    return result.data;
}

PolygonDataBatch::Job PolygonDataBatch::jobOf(const FixturePolygon *fixture)
{
    return Job {fixture->polygon(), fixture->polygonExport(fixture->origin())};
}

PolygonDataBatch::Result PolygonDataBatch::Task::operator()(const Job &job) const
{
    // A deep copy, made here rather than on the calling thread, so that the
    // work shares not even the reference count of the document's outline.
    GPolygonF outline = job.outline;
    outline.detach();
    Result result;
    try {
        result.data = builder(outline, job.conversion);
    } catch (...) {
        result.error = std::current_exception();
    }
    return result;
}
