/*
 * Turns a document into a running PublishJob. Every publish comes through the start() that takes a
 * batch: it checks the document, copies it into a TemplateSource, and has write() set up the
 * deadline and the output before render() hands a configured RenderHost to the job. The blocking
 * publish() calls are the same start followed by a wait. The render budget is the one piece of
 * state shared between publishes, read without a lock, so it has to be set before a publish
 * starts.
 */
#include "publisher.h"

#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "filetools.h"
#include "idlerelease.h"
#include "piecename.h"
#include "publishjob.h"
#include "publishoutput.h"
#include "renderdeadline.h"
#include "renderhost.h"
#include "renderlimits.h"
#include "renderrequest.h"
#include "splitmanifest.h"
#include "stagedoutput.h"
#include "templatecopymaking.h"
#include "templatesource.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <unistd.h>

QList<Warning> Publisher::publish(const QString &target, const ElementListModel *document,
                                  ConvexPiecesPlace place)
{
    // The result is asked for only after the wait, and what the render or the write threw comes
    // out there. The job, with its output, goes when this returns or throws.
    const std::unique_ptr<PublishJob> job = start(target, document, place);
    job->waitForFinished();
    return job->result();
}

QList<Warning> Publisher::publish(const QString &target, const ElementListModel *document,
                                  std::unique_ptr<PolygonDataBatch> polygons)
{
    const std::unique_ptr<PublishJob> job = start(target, document, std::move(polygons));
    job->waitForFinished();
    return job->result();
}

std::unique_ptr<PublishJob>
Publisher::start(const QString &target, const ElementListModel *document, ConvexPiecesPlace place)
{
    // Checked before the batch is made, as that may already queue work on the pool for a document
    // that can't be published. The other start() checks again because callers also reach it
    // directly.
    checkPublishable(target, document);
    return start(target, document, polygonTemplateData(document, place));
}

std::unique_ptr<PublishJob> Publisher::start(const QString &target,
                                             const ElementListModel *document,
                                             std::unique_ptr<PolygonDataBatch> polygons)
{
    checkPublishable(target, document);
    const Exporter *exporter = document->exporter();
    // Owned from here on, so that a throw out of write() destroys the job with whatever output it
    // already holds.
    std::unique_ptr<PublishJob> job(new PublishJob(std::make_shared<const TemplateSource>(document),
                                                   exporter->dottedFileExtension(),
                                                   exporter->multiFileMode()));
    write(*job, target, document, std::move(polygons));
    return job;
}

void Publisher::write(PublishJob &job, const QString &target, const ElementListModel *document,
                      std::unique_ptr<PolygonDataBatch> polygons)
{
    const QString shownName = PieceName::printable(document->exporter()->templateFileName());
    // Made before the output, since a split output is given a pointer to it. The limit is shown in
    // seconds, fractions kept: the default 5 minutes read as 300, and 1500 ms as 1.5.
    job.m_deadline = std::make_unique<RenderDeadline>(
        s_renderBudget.time,
        tr("Exporter error: template %1 renders for longer than %2 s")
            .arg(shownName)
            .arg(std::chrono::duration<double>(s_renderBudget.time).count()));
    const bool multiFile = document->exporter()->multiFileMode();
    // A multi-file exporter's target is the output folder itself; a single file's folder is the
    // one that holds it.
    checkFolderTakesFiles(target, multiFile ? target : QFileInfo(target).absolutePath());
    // A folder still missing is made now, and taken away again, while still
    // empty, when the publish fails.
    job.m_output = multiFile
        ? PublishOutput::split(target, s_renderBudget.files, job.m_deadline.get())
        : PublishOutput::singleFile(target);
    PublishOutput *output = job.m_output.get();
    output->setWaiting([&job](const QString &reason) { Q_EMIT job.waiting(reason); });
    // The handler keeps plain references to the job and its output: the job owns the output, so
    // both must outlive the worker's handler.
    render(job, target, document, std::move(polygons), *output,
           [&job, output](const QByteArray &answer, const std::atomic_bool &stop) {
               job.m_timesNamed = output->commit(answer, stop);
               job.m_leftCommits = output->leftCommits();
           });
}

// The folder, or the nearest of its ancestors that exists where it is still
// to be made, must be a folder that takes new files: a render can take long,
// which a write that is bound to fail need not cost.
void Publisher::checkFolderTakesFiles(const QString &target, const QString &folder)
{
    // Made absolute so that the climb ends at the root at the latest, which exists. For /a/b/c
    // where only /a exists, it tries c, then b, and stops at /a.
    QString existing = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo::exists(existing))
        existing = QFileInfo(existing).absolutePath();
    if (!QFileInfo(existing).isDir())
        FileTools::failToWrite(target, qt_error_string(ENOTDIR));
    // Making or renaming an entry in a folder takes both write and search permission on it.
    if (::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0)
        FileTools::failToWrite(target, qt_error_string(errno));
}

// The steps after this use the exporter without testing it for null, so this has to come first.
void Publisher::checkPublishable(const QString &target, const ElementListModel *document)
{
    if (!document->exporter())
        throw Error(tr("Can't publish: the document has no exporter"), QString(), -1);
    if (target.isEmpty())
        throw Error(tr("Can't publish: the document has no export file name"), QString(), -1);
}

void Publisher::render(PublishJob &job, const QString &target, const ElementListModel *document,
                       std::unique_ptr<PolygonDataBatch> polygons, PublishOutput &output,
                       RenderHost::TextHandler write)
{
    const Exporter *exporter = document->exporter();
    RenderRequest request;
    request.target = target;
    request.templateFolder = exporter->folder();
    request.templateFileName = exporter->templateFileName();
    request.characters = s_renderBudget.characters;
    request.templateLoads = s_renderBudget.templateLoads;
    request.rangeTurns = s_renderBudget.rangeTurns;
    request.textToFile = !output.isFolder();
    request.files = s_renderBudget.files;
    auto worker = std::make_unique<RenderHost>(
        requestMaker(std::move(request), job.m_source, std::move(polygons)),
        PieceName::printable(exporter->templateFileName()));
    // A single file's text goes straight into the open descriptor. A split output's worker answers
    // with only the list of its files, so that answer is bounded by the largest manifest the file
    // budget allows.
    if (!output.isFolder()) {
        worker->setTextFile(output.descriptor());
    } else {
        worker->setOutputFolder(output.descriptor());
        worker->setStartHandler([&output](qint64 group) { output.recordWorker(group); });
        worker->setAnswerBytes(SplitManifest::maximumBytes(s_renderBudget.files));
    }
    worker->setTextHandler(std::move(write));
    job.run(std::move(worker));
}

// What the worker makes the template data from is taken from the copy on the
// preparation's thread, its bodies a part at a time as the hand-over's
// thread writes them while the worker reads them; both run while the caller
// runs its events. What they held is freed where nobody waits for it.
RenderHost::RequestMaker Publisher::requestMaker(RenderRequest request,
                                                 std::shared_ptr<const TemplateSource> source,
                                                 std::unique_ptr<PolygonDataBatch> polygons)
{
    // Shared rather than unique, so that this capture doesn't keep the closures below from being
    // copied.
    std::shared_ptr<PolygonDataBatch> batch = std::move(polygons);
    // Copied on the calling thread, so the closure doesn't read the static budget when it runs
    // later.
    const RenderBudget budget = s_renderBudget;
    return [request = std::move(request), source = std::move(source), batch = std::move(batch),
            budget](const std::atomic_bool &) mutable {
        request.data = templateCopyHead(*source);
        request.bodyCount = int(source->bodies().size());
        // Captures plain pointers, while the owning ones move on into encode below. Moving a
        // shared_ptr leaves its object in place, so these stay valid until the owners are let go
        // after the encoding.
        request.makeBodies = [source = source.get(), batch = batch.get()](int first, int last) {
            return bodyCopies(*source, *batch, first, last);
        };
        request.dataBytes = source->dataBytes();
        // Worked out before request is moved into encode, which leaves its fields unspecified.
        const RenderLimits limits
            = RenderLimits::forRequest(request.dataBytes, budget.time, budget.memoryBytes);
        auto encode = [request = std::move(request), source = std::move(source),
                       batch = std::move(batch)](const VariantTreeCodec::PieceWriter &write) mutable {
            request.encode(write);
            // Only once encode() has returned does nothing call makeBodies any more. The batch
            // goes first; its destructor waits for running polygon tasks, which this thread is
            // thus spared.
            IdleRelease::start([batch = std::move(batch), source = std::move(source)]() mutable {
                batch.reset();
                source.reset();
            });
        };
        return RenderHost::PreparedRequest {std::move(encode), limits};
    };
}

Publisher::RenderBudget Publisher::s_renderBudget;

void Publisher::setRenderBudget(const RenderBudget &budget)
{
    s_renderBudget = budget;
}

// The size of the data isn't known yet, so the limits are those for 0 bytes.
void Publisher::startWorkerAhead()
{
    RenderHost::startAhead(
        RenderLimits::forRequest(0, s_renderBudget.time, s_renderBudget.memoryBytes));
}

// The worker started ahead belongs to no publish yet, so ending the jobs doesn't reach it.
void Publisher::endAll()
{
    PublishJob::endAll();
    RenderHost::endWorkerAhead();
}
