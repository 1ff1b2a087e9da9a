/*
 * Walks folder trees and collects the files whose paths pass the configured patterns. A scan reads
 * each folder's entries once, sorts them, filters the files out of that list and then descends
 * into the subfolders of the same list. The recursive walks carry the canonical paths of the
 * folders they are currently inside, which stops links from looping. Settings are read during the
 * walk, so they must be in place before a scan starts. The search by name ending uses
 * std::filesystem instead and ignores patterns, skipped names and monitors.
 */
#include "directoryscanner.h"

#include "filetools.h"
#include "glogstream.h"
#include "scanmonitor.h"

#include <algorithm>
#include <filesystem>

namespace {

// Longer folder paths are shown by their tail in the status text.
constexpr int statusPathLength = 40;

QString shortenedPath(const QString &path)
{
    // A path of 40 characters stays whole, while one of 50 becomes the dots and its last 40, 43 in
    // all.
    if (path.size() <= statusPathLength)
        return path;
    return QStringLiteral("...") + path.right(statusPathLength);
}

bool matchesAny(const QList<QRegularExpression> &patterns, const QString &subject)
{
    // An empty list matches nothing, which suits the exclude patterns; filterFiles() has to test
    // for an empty include list itself.
    return std::any_of(patterns.cbegin(), patterns.cend(),
                       [&subject](const QRegularExpression &pattern) {
                           return pattern.match(subject).hasMatch();
                       });
}

} // namespace

DirectoryScanner::DirectoryScanner() = default;

DirectoryScanner::DirectoryScanner(const QStringList &includeWildcards,
                                   const QStringList &skippedDirectoryNames)
    : includePatterns(wildcardPatterns(includeWildcards)),
      skippedDirectoryNames(skippedDirectoryNames)
{
}

DirectoryScanner::DirectoryScanner(const QString &includeWildcard)
    : includePatterns(wildcardPatterns({includeWildcard}))
{
}

void DirectoryScanner::setIncludePatterns(const QList<QRegularExpression> &patterns)
{
    includePatterns = patterns;
}

void DirectoryScanner::setIncludePatterns(const QStringList &wildcards)
{
    includePatterns = wildcardPatterns(wildcards);
}

void DirectoryScanner::setExcludePatterns(const QList<QRegularExpression> &patterns)
{
    excludePatterns = patterns;
}

void DirectoryScanner::setExcludePatterns(const QStringList &wildcards)
{
    excludePatterns = wildcardPatterns(wildcards);
}

void DirectoryScanner::setExtensions(const QStringList &extensions)
{
    QStringList wildcards;
    for (const QString &extension : extensions)
        wildcards.append(QStringLiteral("*.") + extension);
    // "png" has become "*.png" here; an empty list leaves no include patterns, so every file
    // passes that test.
    includePatterns = wildcardPatterns(wildcards);
}

void DirectoryScanner::setSkippedDirectoryNames(const QStringList &names)
{
    skippedDirectoryNames = names;
}

void DirectoryScanner::setIncludeHidden(bool includeHidden)
{
    this->includeHidden = includeHidden;
}

void DirectoryScanner::setCancelMonitor(ScanMonitor *monitor)
{
    cancelMonitor = monitor;
}

void DirectoryScanner::setStatusMonitor(ScanMonitor *monitor)
{
    statusMonitor = monitor;
}

QList<QRegularExpression> DirectoryScanner::wildcardPatterns(const QStringList &wildcards)
{
    QList<QRegularExpression> patterns;
    for (const QString &wildcard : wildcards)
        patterns.append(FileTools::wildcardToRegExp(wildcard, Qt::CaseInsensitive));
    return patterns;
}

QList<QFileInfo> DirectoryScanner::sortedEntries(const QDir &dir) const
{
    QDir::Filters filters = QDir::Dirs | QDir::Files | QDir::Drives;
    if (includeHidden)
        filters |= QDir::Hidden | QDir::System;
    QList<QFileInfo> entries = dir.entryInfoList(filters, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
    });
    return entries;
}

QList<QFileInfo> DirectoryScanner::filterFiles(const QList<QFileInfo> &entries) const
{
    QList<QFileInfo> result;
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        // Exclusion wins: with include "*.png" and the exclude expression "/tmp/", "/a/tmp/b.png"
        // passes this test and is dropped by the next.
        if (!includePatterns.isEmpty() && !matchesAny(includePatterns, path))
            continue;
        if (matchesAny(excludePatterns, path))
            continue;
        if (entry.isFile())
            result.append(entry);
    }
    return result;
}

QList<QFileInfo> DirectoryScanner::subdirectories(const QList<QFileInfo> &entries) const
{
    QList<QFileInfo> result;
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // The listing contains the dot entries, and following ".." would lead the scan out of its
        // tree. Skipped names are compared whole and with case, and the folder a scan starts from
        // is never tested against them.
        if (entry.isDir() && name != QLatin1String(".") && name != QLatin1String("..")
            && !skippedDirectoryNames.contains(name)) {
            result.append(entry);
        }
    }
    return result;
}

QList<QFileInfo> DirectoryScanner::files(const QDir &dir) const
{
    return filterFiles(sortedEntries(dir));
}

QList<QFileInfo> DirectoryScanner::subdirectories(const QDir &dir) const
{
    return subdirectories(sortedEntries(dir));
}

QList<QFileInfo> DirectoryScanner::scan(const QString &path) const
{
    QSet<QString> ancestors;
    return scan(path, ancestors);
}

QList<QFileInfo> DirectoryScanner::scan(const QString &path, QSet<QString> &ancestors) const
{
    // Checked once per folder. A cancelled folder adds nothing, but callers keep what they have
    // gathered, so a cancelled scan returns a partial list.
    if (cancelMonitor && cancelMonitor->isCanceled())
        return {};
    // A link back to a folder being scanned would recurse for ever.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // An empty canonical path means the folder could not be resolved, and it must not match
    // another unresolved one already in the set.
    if (!canonical.isEmpty() && ancestors.contains(canonical))
        return {};
    if (statusMonitor)
        statusMonitor->setStatus(tr("Scanning directory '%1'").arg(shortenedPath(path)));

    ancestors.insert(canonical);
    const QList<QFileInfo> entries = sortedEntries(QDir(path));
    QList<QFileInfo> result = filterFiles(entries);
    for (const QFileInfo &subdirectory : subdirectories(entries))
        result.append(scan(subdirectory.filePath(), ancestors));
    // Only the chain of open folders stays in the set, so a folder reached through two sibling
    // links is listed under both.
    ancestors.remove(canonical);
    return result;
}

QStringList DirectoryScanner::scanPaths(const QString &path) const
{
    QStringList paths;
    for (const QFileInfo &info : scan(path))
        paths.append(info.filePath());
    return paths;
}

QStringList DirectoryScanner::allSubdirectories(const QString &path) const
{
    QSet<QString> ancestors;
    QStringList result;
    allSubdirectories(path, ancestors, result);
    return result;
}

void DirectoryScanner::allSubdirectories(const QString &path, QSet<QString> &ancestors,
                                         QStringList &result) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && ancestors.contains(canonical))
        return;
    ancestors.insert(canonical);
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString subdirectory = QFileInfo(dir, name).absoluteFilePath();
        // Appended before the recursive call tests for a loop, so a link back to an open folder is
        // listed but not entered.
        result.append(subdirectory);
        allSubdirectories(subdirectory, ancestors, result);
    }
    ancestors.remove(canonical);
}

QString DirectoryScanner::findFileRecursive(const QString &path, const QString &name) const
{
    namespace fs = std::filesystem;
    const fs::path root(QDir::toNativeSeparators(path).toStdString());
    const std::string tail = QDir::toNativeSeparators(name).toStdString();
    if (!fs::is_directory(root))
        return QString();
    try {
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(
                 root, fs::directory_options::skip_permission_denied)) {
            const std::string &text = entry.path().native();
            // The size test must come first, as the unsigned subtraction would wrap for a path
            // shorter than the name.
            if (entry.is_regular_file() && text.size() >= tail.size()
                && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
                return QDir::fromNativeSeparators(QString::fromStdString(text));
            }
        }
    } catch (const std::exception &error) {
        // An error during the walk ends the whole search, and the caller gets the same null string
        // as for a file not found.
        G_WARNING("DirectoryScanner")
            << "DirectoryScanner::findFileRecursive: unexpected error:" << error.what();
    }
    return QString();
}
