/*
 * Finds the path a document is published to. A caller takes a suggestion, passes it to ask, which
 * runs the dialog through choose and checks the answer, and hands an accepted target to remember
 * itself, as ask stores nothing.
 */
#include "publishtarget.h"

#include "exporter.h"
#include "gfiledialog.h"
#include "gsettings.h"
#include "plainbox.h"
#include "projectpathrule.h"

namespace {

const QString lastExportFileNameKey = QStringLiteral("lastExportFileName");
const QString lastExportNameKey = QStringLiteral("lastExportName");

} // namespace

QString PublishTarget::suggestion(const QString &storedTarget)
{
    if (!storedTarget.isEmpty())
        return storedTarget;
    GSettings settings;
    // The second key is only the fallback for the first; with neither stored the result is empty.
    return settings.value(lastExportFileNameKey, settings.value(lastExportNameKey, QString()))
        .toString();
}

QString PublishTarget::ask(QWidget *parent, const Exporter *exporter, const QString &suggestion)
{
    const QString chosen = choose(parent, exporter, suggestion);
    // The reader would drop such a target: it is refused here, with the
    // reader's reason, so that the window and --process agree.
    const QString refusal = ProjectPathRule::refusal(chosen);
    if (refusal.isEmpty())
        return chosen;
    showPlainBox(parent, QMessageBox::Warning, tr("Publish target refused"),
                 ProjectPathRule::refusedLine(chosen, refusal));
    return QString();
}

QString PublishTarget::choose(QWidget *parent, const Exporter *exporter, const QString &suggestion)
{
    // Returns before the extension is handled, so a folder name never gets one appended.
    if (exporter->multiFileMode())
        return GFileDialog::getExistingDirectory(parent, tr("Publish file"), suggestion,
                                                 QFileDialog::ShowDirsOnly);
    const QString extension = exporter->dottedFileExtension();
    GFileDialog::FileTypes types;
    types.extensions << extension;
    types.descriptions.insert(extension, exporter->displayName());
    QString chosen = GFileDialog::getSaveFileName(parent, tr("Publish file"), suggestion, types,
                                                  false, false, {});
    // With the extension ".plist", a chosen "hero" that doesn't fit becomes "hero.plist". The
    // empty check keeps a cancelled dialog from turning into a file named just ".plist".
    if (!chosen.isEmpty() && !exporter->fitsTarget(chosen))
        chosen += extension;
    return chosen;
}

void PublishTarget::remember(const QString &target)
{
    // Writes the key that suggestion reads first, so it outranks any value under lastExportName.
    GSettings().setValue(lastExportFileNameKey, target);
}
