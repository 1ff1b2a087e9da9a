#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

class ScanMonitor;

// Lists the files below a folder whose absolute paths pass the include and
// exclude patterns, skipping folders by name and, unless asked, hidden
// entries. Wildcards are anchored, so "*.png" must match the whole absolute
// path; regular expressions given as such match anywhere. Links to folders
// are followed, but never back into a folder that is being scanned.
class DirectoryScanner
{
    Q_DECLARE_TR_FUNCTIONS(DirectoryScanner)

public:
    DirectoryScanner();
    DirectoryScanner(const QStringList &includeWildcards, const QStringList &skippedDirectoryNames);
    explicit DirectoryScanner(const QString &includeWildcard);

    void setIncludePatterns(const QList<QRegularExpression> &patterns);
    void setIncludePatterns(const QStringList &wildcards);
    void setExcludePatterns(const QList<QRegularExpression> &patterns);
    void setExcludePatterns(const QStringList &wildcards);
    // One include pattern "*.<extension>" per extension, without the dot.
    void setExtensions(const QStringList &extensions);
    void setSkippedDirectoryNames(const QStringList &names);
    void setIncludeHidden(bool includeHidden);
    // Monitors are not owned and must outlive the scans.
    void setCancelMonitor(ScanMonitor *monitor);
    void setStatusMonitor(ScanMonitor *monitor);

    static QList<QRegularExpression> wildcardPatterns(const QStringList &wildcards);

    // Every entry of the folder, "." and ".." included, by name ignoring case.
    QList<QFileInfo> sortedEntries(const QDir &dir) const;
    // The regular files (or links to them) that pass the patterns.
    QList<QFileInfo> filterFiles(const QList<QFileInfo> &entries) const;
    // The folders (or links to them) to descend into.
    QList<QFileInfo> subdirectories(const QList<QFileInfo> &entries) const;
    QList<QFileInfo> files(const QDir &dir) const;
    QList<QFileInfo> subdirectories(const QDir &dir) const;

    // Depth first: a folder's own files, then each subfolder's in name order.
    // Results are the path as passed joined with the names below it.
    QList<QFileInfo> scan(const QString &path) const;
    QStringList scanPaths(const QString &path) const;
    // Absolute paths of all non-hidden folders below, each before its
    // contents; ignores the scanner's settings.
    QStringList allSubdirectories(const QString &path) const;
    // The first regular file below the folder whose path ends with the name
    // (so "c.txt" also finds "abc.txt"); does not enter links to folders.
    QString findFileRecursive(const QString &path, const QString &name) const;

private:
    QList<QFileInfo> scan(const QString &path, QSet<QString> &ancestors) const;
    void allSubdirectories(const QString &path, QSet<QString> &ancestors,
                           QStringList &result) const;

    QList<QRegularExpression> includePatterns;
    QStringList skippedDirectoryNames;
    QList<QRegularExpression> excludePatterns;
    bool includeHidden = false;
    ScanMonitor *cancelMonitor = nullptr;
    ScanMonitor *statusMonitor = nullptr;
};
