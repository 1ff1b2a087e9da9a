#include "foldertree.h"

#include "directoryscanner.h"
#include "filetools.h"

namespace FileTools {

bool removeDirectoryRecursively(const QString &path)
{
    // "link/" names the folder behind the link, whose contents must stay;
    // the cleaned path names the link itself.
    const QFileInfo root(QDir::cleanPath(path));
    // A link is removed as such, never the folder it names.
    if (root.isSymLink())
        return QFile::remove(root.absoluteFilePath());
    if (!root.exists())
        return true;

    DirectoryScanner scanner;
    scanner.setIncludeHidden(true);
    const QList<QFileInfo> entries = scanner.sortedEntries(QDir(root.filePath()));
    for (const QFileInfo &subdirectory : scanner.subdirectories(entries)) {
        const bool removed = subdirectory.isSymLink()
            ? QFile::remove(subdirectory.absoluteFilePath())
            : removeDirectoryRecursively(subdirectory.absoluteFilePath());
        if (!removed)
            return false;
    }
    for (const QFileInfo &file : scanner.filterFiles(entries)) {
        if (!QFile::remove(file.absoluteFilePath()))
            return false;
    }
    // Dangling links are neither files nor folders to the scanner.
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() && !entry.exists() && !QFile::remove(entry.absoluteFilePath()))
            return false;
    }
    return QDir().rmdir(root.absoluteFilePath());
}

void copyDirectory(const QString &source, const QString &target)
{
    const QDir sourceDir(source);
    const QDir targetDir(target);
    for (const QString &file : DirectoryScanner().scanPaths(source)) {
        const QString destination = targetDir.absoluteFilePath(sourceDir.relativeFilePath(file));
        writeFile(destination, readFile(file, false), false);
    }
}

} // namespace FileTools
