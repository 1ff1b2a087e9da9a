/*
 * Gathers the image paths that are refused or not on disk, asks the user, then either points the
 * bodies at files found in a folder or drops the images. The missing list holds cleaned absolute
 * paths while bodies keep their own spelling, so a body's path is cleaned before it is looked up.
 * collectMissing must run first, because the question and both repairs read its list, and
 * updatePaths also needs the results of scanFolder. Each repair records its change twice, in full
 * and shortened for display.
 */
#include "missingspriteresolver.h"

#include "element.h"
#include "elementlistmodel.h"
#include "gfiledialog.h"
#include "glistdialog.h"
#include "outsidetext.h"
#include "plaintext.h"
#include "projectpathrule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Kept in lower case, because scanFolder lowers a file's suffix before looking it up here.
const QStringList imageSuffixes
    = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
       QStringLiteral("xpm")};

QString tr(const char *text)
{
    return QCoreApplication::translate("MissingSpriteResolver", text);
}

QString capitalized(QString text)
{
    // An empty text has no first character to replace.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// A line of the summary: each name and path from the project within its own
// cap, so that a long body name cannot hide the paths after it.
constexpr OutsideText::Limits changeLimits {
    OutsideText::name.characters + 2 * OutsideText::path.characters + 40, 1, 0};

QString shownName(const QString &name)
{
    return OutsideText::shown(name, OutsideText::name);
}

QString shownPath(const QString &path)
{
    return OutsideText::shown(path, OutsideText::path);
}

} // namespace

MissingSpriteResolver::MissingSpriteResolver(QWidget *parent) : parent(parent) { }

void MissingSpriteResolver::resolve(ElementListModel *document)
{
    collectMissing(document);
    if (missing.isEmpty())
        return;
    switch (ask()) {
    case Search: {
        const QString folder = GFileDialog::getExistingDirectory(parent, tr("Select search path"),
                                                                 QFileInfo(missing.first()).path(),
                                                                 QFileDialog::ShowDirsOnly);
        // No file below a folder the project may not keep could be taken.
        const QString refusal = ProjectPathRule::refusal(folder);
        if (!refusal.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, tr("Search path refused"),
                            ProjectPathRule::refusedLine(folder, refusal), QMessageBox::Ok, parent);
            showAsPlainText(box);
            box.exec();
            break;
        }
        // An empty folder name only clears the earlier results, so updatePaths then finds no
        // candidates and changes nothing.
        scanFolder(folder);
        updatePaths(document);
        break;
    }
    case Remove:
        removeMissing(document);
        break;
    // Continue, like any other result of the dialog, leaves the bodies as they are.
    default:
        break;
    }
}

void MissingSpriteResolver::showSummary()
{
    // Both lists grow together, so an empty one means there is nothing to show from the other
    // either.
    if (changes.isEmpty())
        return;
    GListDialog dialog(parent, tr("Summary"), tr("Following changes have been made:"));
    dialog.addButton(tr("Continue"), 1);
    for (const QString &line : qAsConst(shownChanges))
        dialog.addItem(OutsideText::bounded(line, changeLimits));
    dialog.exec();
}

void MissingSpriteResolver::collectMissing(ElementListModel *document)
{
    missing.clear();
    unnameable.clear();
    for (int row = 0; row < document->rowCount(); ++row) {
        const Element *body = document->element(row);
        if (!body)
            continue;
        const QStringList images = body->imageFileNames();
        for (const QString &image : images) {
            // An empty path is a body without a sprite, not a sprite to find.
            if (image.isEmpty())
                continue;
            const QString reason = ProjectPathRule::refusal(image);
            // Keyed by the cleaned path, the same form the missing list holds, so that ask can
            // find the reason for a listed path.
            if (!reason.isEmpty())
                unnameable.insert(cleanAbsolutePath(image), reason);
            if (!reason.isEmpty() || !QFile::exists(image))
                missing.append(cleanAbsolutePath(image));
        }
    }
    // An image used by several bodies is asked about once; forEachMissingImage later finds each
    // body that uses it. The sorting also decides which path comes first and so where the folder
    // dialog opens.
    missing.sort(Qt::CaseSensitive);
    missing.removeDuplicates();
}

int MissingSpriteResolver::ask()
{
    GListDialog dialog(parent, tr("Sprites not found"),
                       tr("Failed to load following sprite images:"));
    dialog.addButton(tr("Search..."), Search);
    dialog.addButton(tr("Remove from project"), Remove);
    dialog.addButton(tr("Continue without sprite"), Continue);
    for (const QString &path : qAsConst(missing)) {
        // The reason first: a long path is cut where it is shown.
        const QString reason = unnameable.value(path);
        dialog.addItem(OutsideText::bounded(
            reason.isEmpty() ? path : tr("%1: %2").arg(capitalized(reason), path),
            OutsideText::path));
    }
    return dialog.exec();
}

void MissingSpriteResolver::scanFolder(const QString &folder)
{
    // Results of an earlier search must not offer candidates for this one.
    foundFiles.clear();
    if (folder.isEmpty())
        return;
    // Breadth first; symbolic links are not followed, so a link cycle ends.
    QStringList work {folder};
    while (!work.isEmpty()) {
        const QString path = work.takeFirst();
        const QFileInfo info(path);
        // Files and folders pass through the same queue. A folder adds its entries at the end,
        // while a file is kept only if its suffix is listed, in either case of letters, and its
        // path is not refused.
        if (info.isDir()) {
            const QStringList entries = QDir(path).entryList(
                QDir::Files | QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
            for (const QString &entry : entries)
                work.append(path + QLatin1Char('/') + entry);
        } else if (imageSuffixes.contains(info.suffix().toLower())
                   && ProjectPathRule::refusal(path).isEmpty()) {
            // The key is the bare file name, and a multi hash keeps every file of that name:
            // hero.png in two folders gives two candidates.
            foundFiles.insert(info.fileName(), info.filePath());
        }
    }
}

void MissingSpriteResolver::forEachMissingImage(
    ElementListModel *document, const std::function<void(Element *, const QString &)> &visit) const
{
    for (int row = 0; row < document->rowCount(); ++row) {
        Element *body = document->element(row);
        if (!body)
            continue;
        // A copy: the visit changes the body's list.
        const QStringList images = body->imageFileNames();
        for (const QString &image : images) {
            if (missing.contains(cleanAbsolutePath(image)))
                visit(body, image);
        }
    }
}

void MissingSpriteResolver::updatePaths(ElementListModel *document)
{
    forEachMissingImage(document, [this](Element *body, const QString &image) {
        // The last found comes first.
        const QStringList candidates = foundFiles.values(QFileInfo(image).fileName());
        // The lookup is case-sensitive, so a missing Hero.png does not match a found hero.png.
        // Without a candidate the body keeps its old path.
        if (candidates.isEmpty())
            return;
        const QString chosen
            = candidates.size() == 1 ? candidates.first() : bestMatch(image, candidates);
        // The search found only files whose paths the rule lets in.
        const ProjectPath::Made made = ProjectPath::made(chosen);
        if (!made.path)
            return;
        // In this order the body's current image has already moved to the new path by the time the
        // old one is removed.
        body->addImageFileNameDirect(*made.path);
        if (body->currentImageName() == image)
            body->setCurrentImageNameDirect(*made.path);
        body->removeImageFileNameDirect(image);
        changes.append(body->name() + QStringLiteral(": Updated file path ") + image
                       + QStringLiteral(" --> ") + chosen);
        shownChanges.append(shownName(body->name()) + QStringLiteral(": Updated file path ")
                            + shownPath(image) + QStringLiteral(" --> ") + shownPath(chosen));
    });
}

void MissingSpriteResolver::removeMissing(ElementListModel *document)
{
    forEachMissingImage(document, [this](Element *body, const QString &image) {
        body->removeImageFileNameDirect(image);
        changes.append(body->name() + QStringLiteral(": removed sprite ") + image);
        shownChanges.append(shownName(body->name()) + QStringLiteral(": removed sprite ")
                            + shownPath(image));
    });
}

// Scores each candidate by the characters it shares at both ends. For /a/img/x.png, the candidate
// /a/old/x.png scores 3 + 6 = 9 and /b/img/x.png scores 1 + 10 = 11, so the second is chosen.
QString MissingSpriteResolver::bestMatch(const QString &missingPath, const QStringList &candidates)
{
    // value gives an empty string for an empty list, where at would be out of range.
    QString choice = candidates.value(0);
    int bestScore = 0;
    for (const QString &candidate : candidates) {
        const int score = commonPrefixLength(missingPath, candidate)
            + commonSuffixLength(missingPath, candidate);
        if (score > bestScore) {
            choice = candidate;
            bestScore = score;
        }
    }
    return choice;
}

int MissingSpriteResolver::commonPrefixLength(const QString &a, const QString &b)
{
    // The shorter length bounds the loop: /a and /a/b share 2 characters, and the comparison stops
    // there.
    const int shorter = qMin(a.size(), b.size());
    int n = 0;
    while (n < shorter && a.at(n) == b.at(n))
        ++n;
    return n;
}

int MissingSpriteResolver::commonSuffixLength(const QString &a, const QString &b)
{
    const int shorter = qMin(a.size(), b.size());
    int n = 0;
    // Counts back from the last character of each, so texts of different lengths line up at their
    // ends: img.png and g.png share 5.
    while (n < shorter && a.at(a.size() - 1 - n) == b.at(b.size() - 1 - n))
        ++n;
    return n;
}

QString MissingSpriteResolver::cleanAbsolutePath(const QString &path)
{
    // A relative path is resolved against the working directory.
    QString cleaned = QFileInfo(path).absoluteFilePath();
    // Backslashes are turned first, so that a doubled one becomes a doubled slash and is collapsed
    // by the next step.
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    cleaned.replace(QLatin1String("//"), QLatin1String("/"));
    return cleaned;
}
