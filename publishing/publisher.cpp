#include "publisher.h"

#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "filetools.h"
#include "idlerelease.h"
#include "publishjob.h"
#include "renderdeadline.h"
#include "renderlimits.h"
#include "renderrequest.h"
#include "renderworker.h"
#include "savefile.h"
#include "savefilegroup.h"
#include "stringhelpers.h"
#include "templatedatabuilder.h"
#include "templatesource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// The name as it may stand in a message: control characters become "?".
QString printableName(const QString &name)
{
    return replaceControlCharacters(name, QLatin1Char('?'));
}

} // namespace

QList<Warning> Publisher::publish(const QString &target, const ElementListModel *document,
                                  DecompositionThreads threads)
{
    const std::unique_ptr<PublishJob> job = start(target, document, threads);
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

std::unique_ptr<PublishJob> Publisher::start(const QString &target,
                                             const ElementListModel *document,
                                             DecompositionThreads threads)
{
    checkPublishable(target, document);
    return start(target, document, polygonTemplateData(document, threads));
}

std::unique_ptr<PublishJob> Publisher::start(const QString &target,
                                             const ElementListModel *document,
                                             std::unique_ptr<PolygonDataBatch> polygons)
{
    checkPublishable(target, document);
    const Exporter *exporter = document->exporter();
    std::unique_ptr<PublishJob> job(new PublishJob(std::make_shared<const TemplateSource>(document),
                                                   exporter->dottedFileExtension(),
                                                   exporter->multiFileMode()));
    write(*job, target, document, std::move(polygons));
    return job;
}

void Publisher::write(PublishJob &job, const QString &target, const ElementListModel *document,
                      std::unique_ptr<PolygonDataBatch> polygons)
{
    const QString shownName = printableName(document->exporter()->templateFileName());
    job.m_deadline = std::make_unique<RenderDeadline>(
        s_renderBudget.time,
        tr("Exporter error: template %1 renders for longer than %2 s")
            .arg(shownName)
            .arg(std::chrono::duration<double>(s_renderBudget.time).count()));
    if (document->exporter()->multiFileMode()) {
        checkFolderTakesFiles(target, target);
        const int fileBudget = s_renderBudget.files;
        render(job, target, document, std::move(polygons), nullptr,
               [&job, target, shownName, fileBudget](const QByteArray &text,
                                                     const std::atomic_bool &stop) {
                   const QList<Piece> pieces = piecesOf(target, text);
                   if (pieces.size() > fileBudget)
                       throw Error(tr("Exporter error: template %1 writes more than %2 files")
                                       .arg(shownName, QString::number(fileBudget)),
                                   QString(), -1);
                   job.m_timesNamed
                       = writePieces(target, text, pieces, job.m_deadline.get(), &stop);
               });
        return;
    }
    checkFolderTakesFiles(target, QFileInfo(target).absolutePath());
    // Where the folder is still missing, it is rendered first and the folder
    // made afterwards, so that a failing template still touches nothing.
    if (QFileInfo(target).absoluteDir().exists()) {
        job.m_output = std::make_unique<SaveFile>(target);
        SaveFile *output = job.m_output.get();
        // A file that cannot be opened fails here, before anything is rendered.
        if (!output->open(QIODevice::WriteOnly))
            FileTools::commitSaveFile(*output, target);
        render(job, target, document, std::move(polygons), output,
               [output, target](const QByteArray &, const std::atomic_bool &) {
                   FileTools::commitSaveFile(*output, target);
               });
        return;
    }
    render(job, target, document, std::move(polygons), nullptr,
           [target](const QByteArray &text, const std::atomic_bool &) {
               FileTools::saveFile(target, text);
           });
}

// The folder, or the nearest of its ancestors that exists where it is still
// to be made, must be a folder that takes new files: a render can take long
// and the text a lot of memory, which a write that is bound to fail need not
// cost.
void Publisher::checkFolderTakesFiles(const QString &target, const QString &folder)
{
    QString existing = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo::exists(existing))
        existing = QFileInfo(existing).absolutePath();
    if (!QFileInfo(existing).isDir())
        fail(target, qt_error_string(ENOTDIR));
    if (::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0)
        fail(target, qt_error_string(errno));
}

void Publisher::checkPublishable(const QString &target, const ElementListModel *document)
{
    if (!document->exporter())
        throw Error(tr("Can't publish: the document has no exporter"), QString(), -1);
    if (target.isEmpty())
        throw Error(tr("Can't publish: the document has no export file name"), QString(), -1);
}

void Publisher::render(PublishJob &job, const QString &target, const ElementListModel *document,
                       std::unique_ptr<PolygonDataBatch> polygons, SaveFile *file,
                       RenderWorker::TextHandler write)
{
    const Exporter *exporter = document->exporter();
    RenderRequest request;
    request.target = target;
    request.templateFolder = exporter->folder();
    request.templateFileName = exporter->templateFileName();
    request.characters = s_renderBudget.characters;
    request.templateLoads = s_renderBudget.templateLoads;
    request.rangeTurns = s_renderBudget.rangeTurns;
    request.textToFile = file != nullptr;
    auto worker = std::make_unique<RenderWorker>(
        requestMaker(std::move(request), job.m_source, std::move(polygons)),
        printableName(exporter->templateFileName()));
    if (file)
        worker->setTextFile(file->handle());
    worker->setTextHandler(std::move(write));
    job.run(std::move(worker));
}

// What the worker makes the template data from is taken from the copy on the
// preparation's thread, and encoded on the hand-over's while the worker
// reads it; both run while the caller runs its events. What they held is
// freed where nobody waits for it.
RenderWorker::RequestMaker Publisher::requestMaker(RenderRequest request,
                                                   std::shared_ptr<const TemplateSource> source,
                                                   std::unique_ptr<PolygonDataBatch> polygons)
{
    std::shared_ptr<PolygonDataBatch> batch = std::move(polygons);
    const RenderBudget budget = s_renderBudget;
    return [request = std::move(request), source = std::move(source), batch = std::move(batch),
            budget](const std::atomic_bool &stop) mutable {
        request.data = templateCopy(*source, *batch, &stop);
        request.dataBytes = source->dataBytes();
        const RenderLimits limits
            = RenderLimits::forRequest(request.dataBytes, budget.time, budget.memoryBytes);
        auto encode = [request = std::move(request), source = std::move(source),
                       batch = std::move(batch)](const VariantTreeCodec::PieceWriter &write) mutable {
            request.encode(write);
            IdleRelease::start([batch = std::move(batch), source = std::move(source),
                                data = std::move(request.data)]() mutable {
                data.clear();
                batch.reset();
                source.reset();
            });
        };
        return RenderWorker::PreparedRequest {std::move(encode), limits, budget.characters};
    };
}

Publisher::RenderBudget Publisher::s_renderBudget;

void Publisher::setRenderBudget(const RenderBudget &budget)
{
    s_renderBudget = budget;
}

void Publisher::startWorkerAhead()
{
    RenderWorker::startAhead(
        RenderLimits::forRequest(0, s_renderBudget.time, s_renderBudget.memoryBytes));
}

void Publisher::writeSplitOutput(const QString &folder, const QString &text,
                                 const RenderDeadline *deadline, const std::atomic_bool *stop)
{
    const QByteArray utf8 = text.toUtf8();
    writePieces(folder, utf8, piecesOf(folder, utf8), deadline, stop);
}

QList<Publisher::Piece> Publisher::piecesOf(const QString &folder, const QByteArray &text)
{
    const QList<Piece> pieces = splitIntoPieces(text);
    // A document without bodies renders no marker, and there is nothing to
    // write; text without a marker is an exporter's mistake.
    if (pieces.isEmpty() && !isWhiteSpace(text))
        fail(folder, tr("the exporter's output holds no \"--- name ---\" line"));
    return pieces;
}

// Line by line, so that no more than one line is held twice.
bool Publisher::isWhiteSpace(const QByteArray &text)
{
    for (int begin = 0; begin < text.size();) {
        const int newline = text.indexOf('\n', begin);
        const int end = newline < 0 ? text.size() : newline;
        if (!QString::fromUtf8(text.constData() + begin, end - begin).trimmed().isEmpty())
            return false;
        begin = end + 1;
    }
    return true;
}

// Every file goes to its temporary file before the first is renamed, so a
// failure on the way, or the deadline, leaves the old files whole.
QMap<QString, int> Publisher::writePieces(const QString &folder, const QByteArray &text,
                                          const QList<Piece> &pieces,
                                          const RenderDeadline *deadline,
                                          const std::atomic_bool *stop)
{
    const auto checkTime = [deadline, stop] {
        if (stop && *stop)
            throw Error(tr("Publish cancelled"), QString(), -1);
        if (deadline)
            deadline->check();
    };
    QHash<QString, int> lastPieceOfFile;
    QMap<QString, int> timesNamed;
    for (int i = 0; i < pieces.size(); ++i) {
        checkPieceName(folder, pieces.at(i).name);
        const QString file = QDir::cleanPath(pieces.at(i).name);
        lastPieceOfFile.insert(file, i);
        ++timesNamed[file];
    }
    checkNoFileIsAFolder(folder,
                         QSet<QString>(lastPieceOfFile.keyBegin(), lastPieceOfFile.keyEnd()));
    SaveFileGroup files;
    for (int i = 0; i < pieces.size(); ++i) {
        if (lastPieceOfFile.value(QDir::cleanPath(pieces.at(i).name)) != i)
            continue;
        checkTime();
        writePiece(folder, text, pieces.at(i), files);
    }
    checkTime();
    files.commit();
    return timesNamed;
}

// The named pieces in order, as places in the text, which is read where it
// is: the lines before the first marker belong to none, and a text that ends
// with a line break has no empty line after it. A marker is a whole line
// "--- name ---" with a name of at least one character, taken greedily.
QList<Publisher::Piece> Publisher::splitIntoPieces(const QByteArray &text)
{
    static const QByteArray opening("--- ");
    static const QByteArray closing(" ---");
    const int shortestMarker = opening.size() + 1 + closing.size();
    QList<Piece> pieces;
    for (int begin = 0; begin < text.size();) {
        const int newline = text.indexOf('\n', begin);
        const int end = newline < 0 ? text.size() : newline;
        const int length = end - begin;
        const char *line = text.constData() + begin;
        if (length >= shortestMarker && std::equal(opening.begin(), opening.end(), line)
            && std::equal(closing.begin(), closing.end(), line + length - closing.size())) {
            const int nameLength = length - opening.size() - closing.size();
            const int content = newline < 0 ? text.size() : newline + 1;
            pieces.append(Piece {QString::fromUtf8(line + opening.size(), nameLength), content,
                                 content});
        } else if (!pieces.isEmpty()) {
            pieces.last().end = end;
        }
        begin = end + 1;
    }
    return pieces;
}

void Publisher::checkPieceName(const QString &folder, const QString &name)
{
    const QString shown = printableName(name);
    if (hasControlCharacter(name))
        fail(folder, tr("the file name \"%1\" holds control characters").arg(shown));
    if (QDir::isAbsolutePath(name))
        fail(folder, tr("the file name \"%1\" is an absolute path").arg(shown));
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        fail(folder, tr("the file name \"%1\" leads out of the output folder").arg(shown));
    const QString last = parts.last();
    if (last.isEmpty() || last == QLatin1String("."))
        fail(folder, tr("the file name \"%1\" names no file").arg(shown));
    // A later save would take the file for its own leftover and remove it.
    if (SaveFile::isTemporaryName(last))
        fail(folder, tr("the file name \"%1\" is kept for temporary files").arg(shown));
}

// A file that another piece needs as its folder could be written only by
// failing half way through.
void Publisher::checkNoFileIsAFolder(const QString &folder, const QSet<QString> &names)
{
    for (const QString &name : names) {
        for (int slash = name.indexOf(QLatin1Char('/')); slash > 0;
             slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
            if (names.contains(name.left(slash)))
                fail(folder,
                     tr("the file \"%1\" is also the folder of \"%2\"")
                         .arg(printableName(name.left(slash)), printableName(name)));
        }
    }
}

// Follows every link on the way, so that neither a linked folder nor a linked
// file inside the output folder can send the write elsewhere.
void Publisher::checkPieceLocation(const QString &folder, const QString &path, SaveFileGroup &files)
{
    const QString folderReason = files.makeFolder(folder);
    if (!folderReason.isEmpty())
        fail(folder, tr("the output folder cannot be created: %1").arg(folderReason));
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        fail(folder, tr("the output folder cannot be created"));

    QString existing = QDir::cleanPath(path);
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        if (QFileInfo(existing).isSymLink())
            fail(folder, tr("the file %1 is a broken link").arg(printableName(path)));
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QStringList resolved = missing;
    resolved.prepend(QFileInfo(existing).canonicalFilePath());
    if (!FileTools::isBelowFolder(canonicalFolder, resolved.join(QLatin1Char('/'))))
        fail(folder, tr("the file %1 lies outside the output folder").arg(printableName(path)));
}

void Publisher::writePiece(const QString &folder, const QByteArray &text, const Piece &piece,
                           SaveFileGroup &files)
{
    static const QRegularExpression outerBlankLines(QStringLiteral("^\\n*|(?<=\\n)\\n*$"));
    const QString path = folder + QLatin1Char('/') + piece.name;
    checkPieceLocation(folder, path, files);
    QString pieceText = QString::fromUtf8(text.constData() + piece.begin, piece.end - piece.begin);
    pieceText.remove(outerBlankLines);
    files.add(path, pieceText.toUtf8());
}

void Publisher::fail(const QString &target, const QString &reason)
{
    throw Error(tr("Failed to write %1: %2").arg(target, reason), QString(), -1);
}
