#pragma once

#include "convexpiecesplace.h"
#include "error.h"
#include "renderhost.h"
#include "renderrequest.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

class ElementListModel;
class Exporter;
class PolygonDataBatch;
class PublishJob;
class PublishOutput;
class RenderDeadline;
class TemplateSource;

// Renders a document through its exporter's Grantlee template and writes the
// text to one file or, for a multi-file exporter, split at "--- name ---"
// lines into files inside an output folder. Every file is replaced
// atomically, and the files of a split output together, so a failed write
// leaves the previous output as it was. The names of split files come from
// project data and are refused when they would land outside the output
// folder. The render worker writes the files, split and trimmed; the
// program only prepares where they go and commits them.
class Publisher
{
    Q_DECLARE_TR_FUNCTIONS(Publisher)

public:
    // What one render may do before it is stopped: far above what any honest
    // exporter needs. The worker's memory, stack and processor time are
    // RenderLimits, which the system enforces.
    struct RenderBudget
    {
        // Characters written; a multi-file exporter's text is held whole
        // by the worker before it is split.
        qint64 characters = 256 * 1024 * 1024;
        // Templates loaded by includes and extends, each parsed afresh from
        // the text read on its first load; a fan-out of includes may write
        // nothing at all.
        int templateLoads = 100000;
        // The render worker's life, at whose end it is killed; and again the
        // commit of a multi-file exporter's files, checked before the renames.
        std::chrono::milliseconds time = std::chrono::minutes(5);
        // The worker's memory; 0 lets it follow the data.
        quint64 memoryBytes = 0;
        // Pieces a multi-file exporter's text may be split into, counted as
        // the worker splits, before the first is written.
        int files = maximumFiles;
        // Turns of one range tag, however its bounds are given, checked
        // before its first turn.
        qint64 rangeTurns = 10000000;
    };
    // Each file is synced to disk on its own, which takes some milliseconds:
    // this many stay well within the time.
    static constexpr int maximumFiles = 20000;

    // Throws Error when the document has no exporter or the target is empty,
    // the template fails to load or render, includes itself, nests too deep
    // or goes beyond the render budget or the worker's limits, or a file
    // cannot be written. Waits without running events. Once written, returns
    // what the output may lack (PublishJob::result).
    static QList<Warning> publish(const QString &target, const ElementListModel *document,
                                  ConvexPiecesPlace place = ConvexPiecesPlace::GlobalPool);
    // The same with the convex pieces and hulls of the bodies that joined the
    // batch (polygonTemplateData()) as they are now; the other bodies' are
    // computed as their data is built.
    static QList<Warning> publish(const QString &target, const ElementListModel *document,
                                  std::unique_ptr<PolygonDataBatch> polygons);
    // Starts the same publish and returns at once, with the copy of the
    // document taken; the job ends by its signal while the caller's events
    // run. Throws Error at once for a document without exporter, an empty
    // target or a folder that takes no files.
    static std::unique_ptr<PublishJob>
    start(const QString &target, const ElementListModel *document,
          ConvexPiecesPlace place = ConvexPiecesPlace::GlobalPool);
    static std::unique_ptr<PublishJob> start(const QString &target,
                                             const ElementListModel *document,
                                             std::unique_ptr<PolygonDataBatch> polygons);
    // The budget of every render from now on; tests make it small. Not to be
    // changed while a publish runs.
    static void setRenderBudget(const RenderBudget &budget);
    // Starts the next publish's render worker now, while the project is
    // still read (see RenderHost::startAhead).
    static void startWorkerAhead();
    // Cancels every publish that runs and waits for its end, without
    // running events, and ends the worker started ahead: no worker, nor any
    // process of its group, runs any more, and no temporary file or staging
    // folder of a publish is left. For the program's end by a signal.
    static void endAll();

private:
    static void checkPublishable(const QString &target, const ElementListModel *document);
    static void write(PublishJob &job, const QString &target, const ElementListModel *document,
                      std::unique_ptr<PolygonDataBatch> polygons);
    static void checkFolderTakesFiles(const QString &target, const QString &folder);
    // Starts the job's worker on a thread of its own: it writes the text into
    // the output's open file, or splits it into its open staging folder and
    // hands the list of its files to write. The job throws what the render or
    // write threw.
    static void render(PublishJob &job, const QString &target, const ElementListModel *document,
                       std::unique_ptr<PolygonDataBatch> polygons, PublishOutput &output,
                       RenderHost::TextHandler write);
    // Makes, from the job's copy of the document and the convex pieces, what
    // the worker builds the template data from, to be encoded with the
    // request while the worker runs.
    static RenderHost::RequestMaker requestMaker(RenderRequest request,
                                                 std::shared_ptr<const TemplateSource> source,
                                                 std::unique_ptr<PolygonDataBatch> polygons);

    static RenderBudget s_renderBudget;
};
