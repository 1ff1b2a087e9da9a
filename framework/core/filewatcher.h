#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QStringList>

class ScanMonitor;

// Compares the files below a set of folders with the snapshot of the last
// refresh and reports what was added, modified or removed. It only looks
// when asked: refresh() on the calling thread, refreshAsync() on Qt
// Concurrent's global pool from a copy of the settings and the snapshot, so
// settings changed meanwhile count from the next refresh on. Every applied
// refresh emits filesChanged, also an empty or canceled one.
class FileWatcher : public QObject
{
    Q_OBJECT

public:
    // What a refresh remembers of one file.
    class FileState
    {
    public:
        FileState() = default;
        explicit FileState(const QFileInfo &info) { update(info); }

        void update(const QFileInfo &info);
        // Same modification time (as a point in time) and same size.
        bool matches(const QFileInfo &info) const;
        QString path() const { return m_path; }

    private:
        QDateTime m_lastModified;
        qint64 m_size = -1;
        QString m_path;
    };

    using Snapshot = QHash<QString, FileState>;

    // The argument of filesChanged; the lists hold absolute paths.
    class FileChanges
    {
    public:
        FileChanges() = default;
        FileChanges(const QStringList &added, const QStringList &modified,
                    const QStringList &removed, const QStringList &allFiles);
        static FileChanges canceledChanges();

        QStringList added() const { return m_added; }
        QStringList modified() const { return m_modified; }
        // In no defined order.
        QStringList removed() const { return m_removed; }
        QStringList allFiles() const { return m_allFiles; }
        bool canceled() const { return m_canceled; }
        // Nothing added, modified or removed.
        bool isEmpty() const;

    private:
        QStringList m_added;
        QStringList m_modified;
        QStringList m_removed;
        QStringList m_allFiles;
        bool m_canceled = false;
    };

    // The whole input of one refresh.
    struct ScannerData
    {
        QStringList directories;
        QStringList includeWildcards;
        QStringList excludeWildcards;
        QStringList skippedDirectoryNames;
        ScanMonitor *cancelMonitor = nullptr;
        Snapshot snapshot;
    };

    // What one refresh produces.
    class RefreshResult
    {
    public:
        RefreshResult() = default;
        RefreshResult(const FileChanges &changes, const Snapshot &snapshot);
        // The canceled changes, keeping the given snapshot.
        explicit RefreshResult(const Snapshot &snapshot);

        FileChanges changes() const { return m_changes; }
        Snapshot snapshot() const { return m_snapshot; }

    private:
        FileChanges m_changes;
        Snapshot m_snapshot;
    };

    FileWatcher();
    // Waits for a running asynchronous refresh, whose result is dropped.
    ~FileWatcher() override;

    void setDirectories(const QStringList &directories);
    // A folder already watched is added again.
    void addDirectory(const QString &directory);
    // Removes every entry equal to the text.
    void removeDirectory(const QString &directory);
    void setFilters(const QStringList &includeWildcards, const QStringList &excludeWildcards,
                    const QStringList &skippedDirectoryNames);
    // Not owned; asked from a pool thread during asynchronous refreshes.
    void setCancelMonitor(ScanMonitor *monitor);
    bool isRefreshing() const;

    // A function of its argument alone, so it may run on any thread.
    static RefreshResult computeRefresh(const ScannerData &data);

public Q_SLOTS:
    void refresh();
    // While one runs, any number of calls lead to exactly one further run.
    void refreshAsync();

Q_SIGNALS:
    void filesChanged(const FileWatcher::FileChanges &changes);

private Q_SLOTS:
    void asyncRefreshFinished();

private:
    void apply(const RefreshResult &result);

    bool refreshPending = false;
    // Set from the start of an asynchronous refresh until its result is
    // applied; the future alone reports finished before that.
    bool refreshRunning = false;
    QFutureWatcher<RefreshResult> watcher;
    ScannerData data;
};

Q_DECLARE_METATYPE(FileWatcher::FileChanges)
