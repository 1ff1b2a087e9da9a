/*
 * Starts one pool task for each polygon fixture of a document and lets the constructor return
 * while they run. The calling thread first records every job and the index it stands at; a task
 * then fills the result at the same index, and a lookup waits on the future for that index before
 * it reads the result. Tasks reach jobs and results through raw pointers, so neither vector may
 * grow or go away until the future has finished.
 */
#include "polygondatabatch.h"

#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"

#include <QThreadPool>
#include <QVector>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <memory>
#include <numeric>

PolygonDataBatch::PolygonDataBatch(Builder builder) : m_builder(builder) { }

PolygonDataBatch::PolygonDataBatch(Builder builder, const ElementListModel *document,
                                   DecompositionThreads threads)
    : m_builder(builder)
{
    if (threads == DecompositionThreads::CallingThread)
        return;
    for (int row = 0; row < document->rowCount(); ++row) {
        const Element *body = document->element(row);
        if (!body)
            continue;
        for (const Fixture *fixture : body->fixtures()) {
            if (const auto *polygon = dynamic_cast<const FixturePolygon *>(fixture)) {
                m_indexes.insert(polygon, int(m_jobs.size()));
                m_jobs.push_back(jobOf(polygon));
            }
        }
    }
    // Sized before the tasks start, as they keep the pointer from data(); each writes to its own
    // element, so no lock is needed.
    m_results.resize(m_jobs.size());
    QVector<int> indexes(int(m_jobs.size()));
    std::iota(indexes.begin(), indexes.end(), 0);
    m_finished = QtConcurrent::mapped(indexes, Task {builder, m_jobs.data(), m_results.data()});
}

PolygonDataBatch::~PolygonDataBatch()
{
    // Cancelling first drops the tasks that have not started, which leaves only the running ones
    // to wait for. The wait must come before the move, since those tasks still write into
    // m_results.
    m_finished.cancel();
    m_finished.waitForFinished();
    releaseInSlices(std::move(m_results));
}

void PolygonDataBatch::releaseInSlices(std::vector<Result> results)
{
    // The tasks are not waited for: the batch may go on a pool thread, and a
    // pool of one would never run them.
    const auto shared = std::make_shared<std::vector<Result>>(std::move(results));
    const size_t size = shared->size();
    const size_t slices = size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    for (size_t slice = 0; slice < slices; ++slice) {
        // Multiplying before dividing spreads the remainder: 10 results in 4 slices give 0-2, 2-5,
        // 5-7 and 7-10. With fewer results than slices some are empty and are skipped.
        const size_t begin = size * slice / slices;
        const size_t end = size * (slice + 1) / slices;
        if (begin == end)
            continue;
        QThreadPool::globalInstance()->start([shared, begin, end] {
            for (size_t index = begin; index < end; ++index)
                (*shared)[index] = Result();
        });
    }
}

QVariantMap PolygonDataBatch::data(const FixturePolygon *fixture) const
{
    const auto found = m_indexes.constFind(fixture);
    if (found == m_indexes.constEnd()) {
        const Job job = jobOf(fixture);
        return m_builder(job.outline, job.conversion);
    }
    // Blocks until this fixture's task has returned its index, so the result is completely written
    // when it is read.
    const Result &result = m_results[size_t(m_finished.resultAt(found.value()))];
    if (result.error)
        std::rethrow_exception(result.error);
    return result.data;
}

PolygonDataBatch::Job PolygonDataBatch::jobOf(const FixturePolygon *fixture)
{
    return Job {fixture->polygon(), fixture->polygonExport(fixture->origin())};
}

int PolygonDataBatch::Task::operator()(int index) const
{
    // A deep copy, made here rather than on the calling thread, so that the
    // work shares not even the reference count of the document's outline.
    GPolygonF outline = jobs[index].outline;
    outline.detach();
    Result &result = results[index];
    try {
        result.data = builder(outline, jobs[index].conversion);
    } catch (...) {
        result.error = std::current_exception();
    }
    // Returned after a failure too, so a waiting lookup wakes and finds the error.
    return index;
}
