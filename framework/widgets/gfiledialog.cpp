/*
 * Turns a request for files or a folder into the chosen paths. The public choosers fill a Request
 * and pass it to run, which hands it to the installed runner or, without one, to runQtDialog; a
 * missing result means that nothing was chosen. The single-file choosers go through chosenFile,
 * which also tells the finished hook. Hook and runner are shared by the whole process, so
 * replacing one affects later dialogs everywhere.
 */
#include "gfiledialog.h"

#include "filetools.h"
#include "outsidetext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

namespace {

// A static inside a function is built on first use, so the hook can be set even while other static
// objects are still being built.
GFileDialog::FinishedHook &finishedHook()
{
    static GFileDialog::FinishedHook hook;
    return hook;
}

GFileDialog::Runner &runner()
{
    static GFileDialog::Runner current;
    return current;
}

void reportFinished(bool chosen)
{
    if (finishedHook())
        finishedHook()(chosen);
}

// A type's description is one entry of the filter: the dialog splits its
// filter at ";;", so a description keeps its semicolons apart.
QString filterDescription(const QString &description)
{
    // The look-ahead leaves the second semicolon for a match of its own, so ";;;" becomes "; ; ;"
    // with no pair left.
    static const QRegularExpression doubled(QStringLiteral(";(?=;)"));
    return OutsideText::shown(description, OutsideText::name)
        .replace(doubled, QStringLiteral("; "));
}

QStringList normalized(QStringList paths)
{
    for (QString &path : paths)
        path = FileTools::normalizedPath(path);
    return paths;
}

// Qt's static functions report a cancelled dialog as an empty path; this turns it into no result.
std::optional<QStringList> nonEmpty(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return QStringList {path};
}

// Built by hand because QFileDialog's static save function takes no default suffix.
std::optional<QStringList> runSaveDialog(const GFileDialog::Request &request)
{
    QPointer<QFileDialog> dialog
        = new QFileDialog(request.parent, request.caption, request.directory, request.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOptions(request.options);
    if (!request.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.defaultSuffix);
    const int result = dialog->exec();
    std::optional<QStringList> chosen;
    // The parent may have deleted the dialog while it ran.
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = QStringList {dialog->selectedFiles().constFirst()};
    // The path has been copied out by now. Deleting a null pointer does nothing, so a dialog
    // already gone with its parent needs no special case.
    delete dialog;
    return chosen;
}

} // namespace

std::optional<QStringList> GFileDialog::runQtDialog(const Request &request)
{
    switch (request.kind) {
    case Kind::ExistingDirectory:
        return nonEmpty(QFileDialog::getExistingDirectory(request.parent, request.caption,
                                                          request.directory, request.options));
    case Kind::OpenFile:
        return nonEmpty(QFileDialog::getOpenFileName(request.parent, request.caption,
                                                     request.directory, request.filter, nullptr,
                                                     request.options));
    case Kind::SaveFile:
        return runSaveDialog(request);
    case Kind::OpenFiles: {
        // Unlike the other kinds, this one hands the filter in use back to the caller through
        // selectedFilter.
        const QStringList files = QFileDialog::getOpenFileNames(
            request.parent, request.caption, request.directory, request.filter,
            request.selectedFilter, request.options);
        if (files.isEmpty())
            return std::nullopt;
        return files;
    }
    }
    return std::nullopt;
}

std::optional<QStringList> GFileDialog::run(const Request &request)
{
    if (runner())
        return runner()(request);
    return runQtDialog(request);
}

QString GFileDialog::chosenFile(const Request &request)
{
    // No result and an empty list both give an empty string, reported to the hook as false. The
    // hook runs before the caller gets the path.
    const std::optional<QStringList> chosen = run(request);
    QString path;
    if (chosen && !chosen->isEmpty())
        path = FileTools::normalizedPath(chosen->constFirst());
    reportFinished(!path.isEmpty());
    return path;
}

QString GFileDialog::getExistingDirectory(QWidget *parent, const QString &caption,
                                          const QString &dir, QFileDialog::Options options)
{
    // The braced list fills Request by position, so moving a field there means changing these
    // calls too. This chooser calls run directly and leaves the finished hook out.
    const std::optional<QStringList> chosen = run(
        {Kind::ExistingDirectory, parent, caption, dir, QString(), options, QString(), nullptr});
    if (!chosen || chosen->isEmpty())
        return QString();
    return FileTools::normalizedPath(chosen->constFirst());
}

// For ".png" and ".jpg" with both flags set, the entries come in this order: all known types with
// both patterns, the two types by themselves, all files.
QString GFileDialog::fileFilter(const FileTypes &types, bool addAllFiles, bool addAllKnown)
{
    QStringList patterns;
    QStringList filters;
    for (const QString &extension : types.extensions) {
        // An exporter names its own type and extension.
        const QString shownExtension = OutsideText::shown(extension, OutsideText::name);
        patterns << QStringLiteral("*%1").arg(shownExtension);
        // Both values go in with one arg call, so a "%2" inside a description is not taken for a
        // placeholder. The description is looked up by the raw extension, since the shown form may
        // differ.
        filters << QStringLiteral("%1 (*%2)")
                       .arg(filterDescription(types.descriptions.value(extension)), shownExtension);
    }
    // For a single type this entry would only repeat it.
    if (addAllKnown && types.extensions.size() > 1)
        filters.prepend(QCoreApplication::translate("GFileDialog", "All known types (%1)")
                            .arg(patterns.join(QLatin1Char(' '))));
    if (addAllFiles)
        filters << QCoreApplication::translate("GFileDialog", "All files (*)");
    return filters.join(QStringLiteral(";;"));
}

QString GFileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const FileTypes &types, bool addAllFiles, bool addAllKnown,
                                     QFileDialog::Options options)
{
    return chosenFile({Kind::OpenFile, parent, caption, dir,
                       fileFilter(types, addAllFiles, addAllKnown), options, QString(), nullptr});
}

QString GFileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const FileTypes &types, bool addAllFiles, bool addAllKnown,
                                     QFileDialog::Options options)
{
    // The first extension is the default suffix: ".png" becomes "png", and an empty list gives an
    // empty suffix, which sets none.
    QString suffix = types.extensions.value(0);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    return chosenFile({Kind::SaveFile, parent, caption, dir,
                       fileFilter(types, addAllFiles, addAllKnown), options, suffix, nullptr});
}

QStringList GFileDialog::getOpenFileNames(QWidget *parent, const QString &caption,
                                          const QString &dir, const QString &filter,
                                          QString *selectedFilter, QFileDialog::Options options)
{
    const std::optional<QStringList> chosen
        = run({Kind::OpenFiles, parent, caption, dir, filter, options, QString(), selectedFilter});
    return chosen ? normalized(*chosen) : QStringList();
}

QStringList GFileDialog::getOpenFileNames(QWidget *parent, const QString &caption,
                                          const QString &dir, const FileTypes &types,
                                          bool addAllFiles, bool addAllKnown,
                                          QFileDialog::Options options)
{
    return getOpenFileNames(parent, caption, dir, fileFilter(types, addAllFiles, addAllKnown),
                            nullptr, options);
}

void GFileDialog::setFinishedHook(FinishedHook hook)
{
    finishedHook() = std::move(hook);
}

GFileDialog::Runner GFileDialog::setRunner(Runner replacement)
{
    // Taken out before the new one goes in, so the caller can hand it back later to restore it.
    Runner previous = std::move(runner());
    runner() = std::move(replacement);
    return previous;
}
