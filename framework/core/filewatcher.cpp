/*
 * Finds file changes by scanning the folders in data and comparing the result with the snapshot
 * kept there. computeRefresh() does the work and returns the changes with the new snapshot;
 * apply() stores the one and announces the other. refresh() runs both steps in a row, while
 * refreshAsync() has the first done in the pool and asyncRefreshFinished() carries on when the
 * future watcher reports the end. refreshRunning and refreshPending keep asynchronous runs from
 * overlapping.
 */
#include "filewatcher.h"

#include "directoryscanner.h"
#include "scanmonitor.h"

#include <QtConcurrent/QtConcurrentRun>

void FileWatcher::FileState::update(const QFileInfo &info)
{
    m_lastModified = info.lastModified();
    m_size = info.size();
    m_path = info.absoluteFilePath();
}

// Either difference counts as a modification; the contents are not read.
bool FileWatcher::FileState::matches(const QFileInfo &info) const
{
    return info.lastModified() == m_lastModified && info.size() == m_size;
}

FileWatcher::FileChanges::FileChanges(const QStringList &added, const QStringList &modified,
                                      const QStringList &removed, const QStringList &allFiles)
    : m_added(added), m_modified(modified), m_removed(removed), m_allFiles(allFiles)
{
}

FileWatcher::FileChanges FileWatcher::FileChanges::canceledChanges()
{
    FileChanges changes;
    changes.m_canceled = true;
    return changes;
}

bool FileWatcher::FileChanges::isEmpty() const
{
    return m_added.isEmpty() && m_modified.isEmpty() && m_removed.isEmpty();
}

FileWatcher::RefreshResult::RefreshResult(const FileChanges &changes, const Snapshot &snapshot)
    : m_changes(changes), m_snapshot(snapshot)
{
}

FileWatcher::RefreshResult::RefreshResult(const Snapshot &snapshot)
    : m_changes(FileChanges::canceledChanges()), m_snapshot(snapshot)
{
}

FileWatcher::FileWatcher()
{
    // Queued connections to filesChanged need the type registered under this name to copy the
    // argument.
    qRegisterMetaType<FileWatcher::FileChanges>("FileWatcher::FileChanges");
    connect(&watcher, &QFutureWatcher<RefreshResult>::finished, this,
            &FileWatcher::asyncRefreshFinished);
}

FileWatcher::~FileWatcher()
{
    // Disconnected first, so that no result reaches an object being destroyed. The wait matters
    // because the pool thread may still be asking the cancel monitor, which must live until then.
    watcher.disconnect(this);
    watcher.waitForFinished();
}

void FileWatcher::setDirectories(const QStringList &directories)
{
    data.directories = directories;
}

void FileWatcher::addDirectory(const QString &directory)
{
    data.directories.append(directory);
}

void FileWatcher::removeDirectory(const QString &directory)
{
    data.directories.removeAll(directory);
}

void FileWatcher::setFilters(const QStringList &includeWildcards,
                             const QStringList &excludeWildcards,
                             const QStringList &skippedDirectoryNames)
{
    data.includeWildcards = includeWildcards;
    data.excludeWildcards = excludeWildcards;
    data.skippedDirectoryNames = skippedDirectoryNames;
}

void FileWatcher::setCancelMonitor(ScanMonitor *monitor)
{
    // A refresh already running keeps its own copy of the former pointer, so the former monitor
    // must outlive that run.
    data.cancelMonitor = monitor;
}

bool FileWatcher::isRefreshing() const
{
    return refreshRunning;
}

FileWatcher::RefreshResult FileWatcher::computeRefresh(const ScannerData &data)
{
    DirectoryScanner scanner(data.includeWildcards, QStringList());
    scanner.setExcludePatterns(data.excludeWildcards);
    scanner.setSkippedDirectoryNames(data.skippedDirectoryNames);
    scanner.setCancelMonitor(data.cancelMonitor);

    QList<QFileInfo> files;
    for (const QString &directory : data.directories)
        files.append(scanner.scan(directory));

    const auto canceled
        = [&data] { return data.cancelMonitor && data.cancelMonitor->isCanceled(); };
    // A canceled scan may have listed only some files, and comparing it would report the others as
    // removed. The old snapshot goes back unchanged instead.
    if (canceled())
        return RefreshResult(data.snapshot);

    // Starts as the whole old snapshot and loses each file found again; what is left was removed.
    // With a and b before and b and c now, c is added and a remains.
    Snapshot remaining = data.snapshot;
    Snapshot snapshot;
    snapshot.reserve(files.size());
    QStringList allFiles;
    allFiles.reserve(files.size());
    QStringList added;
    // With 3 files now and 5 before, the difference is -2, hence the lower bound of 0.
    added.reserve(qMax(0, files.size() - data.snapshot.size()));
    QStringList modified;

    for (const QFileInfo &file : files) {
        const QString path = file.absoluteFilePath();
        snapshot.insert(path, FileState(file));
        allFiles.append(path);
        // Looked up in the old snapshot, not in remaining: a known file found through two
        // overlapping folders has left remaining by its second turn and would seem added.
        const auto previous = data.snapshot.constFind(path);
        if (previous == data.snapshot.cend()) {
            added.append(path);
        } else {
            if (!previous->matches(file))
                modified.append(path);
            remaining.remove(path);
        }
        if (canceled())
            return RefreshResult(data.snapshot);
    }

    QStringList removed;
    for (const FileState &state : qAsConst(remaining))
        removed.append(state.path());
    return RefreshResult(FileChanges(added, modified, removed, allFiles), snapshot);
}

void FileWatcher::refresh()
{
    apply(computeRefresh(data));
}

void FileWatcher::refreshAsync()
{
    if (refreshRunning) {
        refreshPending = true;
        return;
    }
    refreshRunning = true;
    watcher.setFuture(QtConcurrent::run(&FileWatcher::computeRefresh, data));
}

void FileWatcher::asyncRefreshFinished()
{
    // Cleared before apply(), so that a slot called directly by filesChanged can start a new run
    // with refreshAsync().
    refreshRunning = false;
    apply(watcher.result());
    if (refreshPending) {
        // Reset before the call, which sets it again if such a slot has already started a run.
        // Coming after apply(), the further run compares with the new snapshot.
        refreshPending = false;
        refreshAsync();
    }
}

void FileWatcher::apply(const RefreshResult &result)
{
    // Stored before the signal, so a slot that refreshes at once does not get the same changes
    // again.
    data.snapshot = result.snapshot();
    Q_EMIT filesChanged(result.changes());
}
