#include "publisher.h"

#include "deadlineoutputstream.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "filetools.h"
#include "guardedtemplateloader.h"
#include "limitedtextoutput.h"
#include "outlineareacheck.h"
#include "owntemplatetags.h"
#include "renderdeadline.h"
#include "renderrangeguard.h"
#include "renderstack.h"
#include "renderthread.h"
#include "repeatedfilecheck.h"
#include "savefile.h"
#include "savefilegroup.h"
#include "stringhelpers.h"
#include "templatedatabuilder.h"
#include "textsavestream.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/outputstream.h>
#include <grantlee/template.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRunnable>
#include <QThreadPool>
#include <QtEndian>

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

// Frees the template data of a publish on the pool: for a large document
// that takes a while, which the calling thread spends finishing the file.
// Nothing else holds the data any more.
class TemplateDataRelease : public QRunnable
{
public:
    TemplateDataRelease(std::unique_ptr<PolygonDataBatch> polygons, QVariantMap data)
        : m_polygons(std::move(polygons)), m_data(std::move(data))
    {
    }

    void run() override
    {
        m_data.clear();
        m_polygons.reset();
    }

private:
    std::unique_ptr<PolygonDataBatch> m_polygons;
    QVariantMap m_data;
};

} // namespace

QList<Warning> Publisher::publish(const QString &target, const ElementListModel *document,
                                  DecompositionThreads threads)
{
    checkPublishable(target, document);
    return publish(target, document, polygonTemplateData(document, threads));
}

QList<Warning> Publisher::publish(const QString &target, const ElementListModel *document,
                                  std::unique_ptr<PolygonDataBatch> polygons)
{
    checkPublishable(target, document);
    const QList<Warning> fileWarnings = write(target, document, std::move(polygons));
    return OutlineAreaCheck::warnings(document) + fileWarnings;
}

QList<Warning> Publisher::write(const QString &target, const ElementListModel *document,
                                std::unique_ptr<PolygonDataBatch> polygons)
{
    const QString shownName = printableName(document->exporter()->templateFileName());
    // Rendering and writing the files share it.
    const RenderDeadline deadline(
        s_renderBudget.time,
        tr("Exporter error: template %1 renders for longer than %2 s")
            .arg(shownName)
            .arg(std::chrono::duration<double>(s_renderBudget.time).count()));
    if (document->exporter()->multiFileMode()) {
        checkFolderTakesFiles(target, target);
        const QList<Piece> pieces
            = piecesOf(target, renderedText(target, document, std::move(polygons), deadline));
        if (pieces.size() > s_renderBudget.files)
            throw Error(tr("Exporter error: template %1 writes more than %2 files")
                            .arg(shownName, QString::number(s_renderBudget.files)),
                        QString(), -1);
        return RepeatedFileCheck::warnings(document, writePieces(target, pieces, &deadline));
    }
    checkFolderTakesFiles(target, QFileInfo(target).absolutePath());
    // The text goes to the file while it is rendered. Where the folder is
    // still missing, it is rendered first and the folder made afterwards, so
    // that a failing template still touches nothing.
    if (QFileInfo(target).absoluteDir().exists()) {
        TextSaveStream output(target);
        // A file that cannot be opened fails here, before anything is rendered.
        if (!output.isOpen())
            output.commit();
        renderTemplate(target, document, std::move(polygons), output.device(), deadline);
        output.commit();
        return {};
    }
    FileTools::saveFile(target,
                        renderedText(target, document, std::move(polygons), deadline).toUtf8());
    return {};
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

QString Publisher::renderedText(const QString &target, const ElementListModel *document,
                                std::unique_ptr<PolygonDataBatch> polygons,
                                const RenderDeadline &deadline)
{
    QBuffer utf16;
    utf16.open(QIODevice::WriteOnly);
    renderTemplate(target, document, std::move(polygons), &utf16, deadline);
    QString text(int(utf16.size() / 2), Qt::Uninitialized);
    qFromLittleEndian<ushort>(utf16.data().constData(), text.size(), text.data());
    return text;
}

// The template data is made first: the render's stack follows its longest
// list. The engine and its context, whose loop records chain as deep as
// that list, are made and ended on the render's thread; the data is
// released on the pool afterwards.
void Publisher::renderTemplate(const QString &target, const ElementListModel *document,
                               std::unique_ptr<PolygonDataBatch> polygons, QIODevice *output,
                               const RenderDeadline &deadline)
{
    QVariantMap data = documentTemplateData(document, *polygons);
    const qint64 longest
        = checkListLengths(printableName(document->exporter()->templateFileName()), data);
    RenderThread::run(RenderStack::bytesFor(longest), [&] {
        renderTemplateHere(target, document->exporter(), data, output, deadline);
    });
    QThreadPool::globalInstance()->start(
        new TemplateDataRelease(std::move(polygons), std::move(data)));
}

void Publisher::renderTemplateHere(const QString &target, const Exporter *exporter,
                                   const QVariantMap &data, QIODevice *output,
                                   const RenderDeadline &deadline)
{
    const QString shownName = printableName(exporter->templateFileName());
    Grantlee::Engine engine;
    auto loader = QSharedPointer<GuardedTemplateLoader>::create();
    loader->setTemplateDirs({exporter->folder()});
    loader->setLoadLimit(s_renderBudget.templateLoads);
    loader->setDeadline(&deadline);
    engine.addTemplateLoader(loader);
    const QString applicationDir = QCoreApplication::applicationDirPath();
    engine.addPluginPath(exporter->folder());
    engine.addPluginPath(applicationDir + QLatin1String("/../PlugIns"));
    engine.addPluginPath(applicationDir + QLatin1String("/import/grantlee-build/install/lib"));
    engine.addDefaultLibrary(QStringLiteral("grantlee_scriptabletags"));
    RenderRangeGuard ranges(shownName, s_renderBudget.rangeTurns, &deadline);
    const QString tagsReason = OwnTemplateTags::install(engine, &ranges);
    if (!tagsReason.isEmpty())
        fail(target, tagsReason);
    engine.loadDefaultLibraries();
    engine.setSmartTrimEnabled(true);

    const Grantlee::Template exporterTemplate = engine.loadByName(exporter->templateFileName());
    failOnRefusal(*loader);
    if (!exporterTemplate)
        fail(target, tr("the template %1 cannot be loaded").arg(exporter->templateFileName()));
    if (exporterTemplate->error())
        fail(target, exporterTemplate->errorString());

    Grantlee::Context context;
    context.insert(QStringLiteral("global"), data);
    context.insert(QStringLiteral("bodies"), data.value(QStringLiteral("bodies")));
    LimitedTextOutput limited(output, s_renderBudget.characters,
                              tr("Exporter error: template %1 writes more than %2 characters")
                                  .arg(shownName)
                                  .arg(s_renderBudget.characters),
                              &deadline);
    DeadlineOutputStream stream(limited.stream(), &deadline);
    exporterTemplate->render(&stream, &context);
    failOnRefusal(*loader);
    if (exporterTemplate->error())
        fail(target, exporterTemplate->errorString());
    limited.flush();
}

qint64 Publisher::checkListLengths(const QString &shownName, const QVariantMap &data)
{
    const qint64 longest = RenderStack::longestList(data);
    if (longest > s_renderBudget.listEntries)
        throw Error(tr("Exporter error: template %1 gets a list or text of %2 entries, more "
                       "than %3")
                        .arg(shownName)
                        .arg(longest)
                        .arg(s_renderBudget.listEntries),
                    QString(), -1);
    return longest;
}

Publisher::RenderBudget Publisher::s_renderBudget;

void Publisher::setRenderBudget(const RenderBudget &budget)
{
    s_renderBudget = budget;
}

void Publisher::writeSplitOutput(const QString &folder, const QString &text,
                                 const RenderDeadline *deadline)
{
    writePieces(folder, piecesOf(folder, text), deadline);
}

QList<Publisher::Piece> Publisher::piecesOf(const QString &folder, const QString &text)
{
    // A document without bodies renders no marker, and there is nothing to
    // write; text without a marker is an exporter's mistake.
    if (text.trimmed().isEmpty())
        return {};
    const QList<Piece> pieces = splitIntoPieces(text);
    if (pieces.isEmpty())
        fail(folder, tr("the exporter's output holds no \"--- name ---\" line"));
    return pieces;
}

// Every file goes to its temporary file before the first is renamed, so a
// failure on the way, or the deadline, leaves the old files whole.
QMap<QString, int> Publisher::writePieces(const QString &folder, const QList<Piece> &pieces,
                                          const RenderDeadline *deadline)
{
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
        if (deadline)
            deadline->check();
        writePiece(folder, pieces.at(i), files);
    }
    if (deadline)
        deadline->check();
    files.commit();
    return timesNamed;
}

// The named pieces in order; the lines before the first marker belong to none.
QList<Publisher::Piece> Publisher::splitIntoPieces(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("^--- (.+) ---$"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    QList<Piece> pieces;
    for (const QString &line : qAsConst(lines)) {
        const QRegularExpressionMatch match = marker.match(line);
        if (match.hasMatch())
            pieces.append(Piece {match.captured(1), QStringList()});
        else if (!pieces.isEmpty())
            pieces.last().lines.append(line);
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

void Publisher::writePiece(const QString &folder, const Piece &piece, SaveFileGroup &files)
{
    static const QRegularExpression outerBlankLines(QStringLiteral("^\\n*|(?<=\\n)\\n*$"));
    const QString path = folder + QLatin1Char('/') + piece.name;
    checkPieceLocation(folder, path, files);
    QString text = piece.lines.join(QLatin1Char('\n'));
    text.remove(outerBlankLines);
    files.add(path, text.toUtf8());
}

void Publisher::failOnRefusal(const GuardedTemplateLoader &loader)
{
    if (!loader.refusal().isEmpty())
        throw Error(loader.refusal(), QString(), -1);
}

void Publisher::fail(const QString &target, const QString &reason)
{
    throw Error(tr("Failed to write %1: %2").arg(target, reason), QString(), -1);
}
