#pragma once

#include "filereplacement.h"
#include "madefolders.h"
#include "outputfolderlock.h"
#include "splitmanifest.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>

class RenderDeadline;

// The program's side of a split output: a hidden folder inside the output
// folder, named as the program's temporary files (so that the next publish
// sweeps it up should this one die), which the render worker is handed
// open and writes its files into, flat. commit() finishes the commits that
// stopped publishes left in the folder and sweeps it, checks the files
// against the worker's manifest and where each is to go, then renames each
// to its place, all or none (FileReplacement), and removes the old files;
// all of that on the thread that commits, never the one that made the
// object. Commits into one output folder take turns (OutputFolderLock),
// from the first check to the last rename. Whatever is not
// committed goes with the object: the staging folder with the files it
// holds, and the folders made for the output that are still empty; the old
// files stay whole.
class StagedOutput
{
    Q_DECLARE_TR_FUNCTIONS(StagedOutput)

public:
    // Ends what the workers of publishes killed outright in the folder left
    // running, then makes the output folder where missing, and the staging
    // folder in it. Throws "Failed to write <folder>: <reason>".
    explicit StagedOutput(QString folder);
    ~StagedOutput();
    StagedOutput(const StagedOutput &) = delete;
    StagedOutput &operator=(const StagedOutput &) = delete;

    // The staging folders of stopped publishes found in the output folder
    // and left as they were, each with the reason (InterruptedCommit); set
    // by commit().
    QStringList leftCommits() const { return m_leftCommits; }
    // Records the worker's process group in the staging folder
    // (WorkerGroupRecord); without the user's key it records nothing.
    void recordWorker(qint64 group);
    // The staging folder, open for the worker.
    int descriptor() const { return m_staging; }
    // The renames go through this stand-in of renameat(2), for tests.
    void setRename(FileReplacement::Rename rename) { m_rename = rename; }
    // Told while the commit waits for another publish of the folder.
    void setWaiting(OutputFolderLock::Waiting waiting) { m_waiting = std::move(waiting); }
    // Throws Error when the manifest is no list of at most that many files
    // or does not match the staged files, a staged file is gone, a name or
    // the place a link sends it to is refused, a file cannot go where it is
    // to go, a folder cannot be made, the deadline passes or stop is set
    // before the first rename, or a rename fails, whose old files are then
    // back; or the wait for another publish of the folder outlasts the
    // deadline. Returns how many pieces reached each file, by its name; pieces
    // that reach one file by different names, through links, count as that
    // file's, named as it lies in the output folder.
    QMap<QString, int> commit(const QByteArray &manifest, int maximumFiles,
                              const RenderDeadline *deadline, const std::atomic_bool *stop);

private:
    // Where a file goes: the canonical path of what exists of it, and the
    // parts still missing below.
    struct Place
    {
        QString existing;
        QStringList missing;
        QString destination() const;
    };

    void checkStagingFolderRemains() const;
    // Throws unless the staged files are those listed, and every name is
    // one PieceName takes.
    void checkAgainstStaged(const QList<SplitManifest::File> &files) const;
    void checkNoOtherStagedFile(int files) const;
    // Where each file goes, checked as the system will take it, its folder
    // made and the attributes of the file it replaces taken over.
    QStringList preparedDestinations(const QList<SplitManifest::File> &files);
    // Where the file goes: the path, or the file a link there leads to.
    // Follows every link on the way, so that neither a linked folder nor a
    // linked file inside the output folder can send the file elsewhere.
    Place placeInside(const QString &canonicalFolder, const QString &path) const;
    // The staged file is a regular file, no link, of that size; throws when
    // it is gone.
    bool isStaged(int index, const QString &name, qint64 bytes) const;
    void takeOverAttributes(int index, const QString &destination) const;
    void replaceAll(const QList<SplitManifest::File> &files, const QStringList &destinations);
    // How many pieces reached each file.
    QMap<QString, int> timesReached(const QList<SplitManifest::File> &files,
                                    const QStringList &destinations) const;
    [[noreturn]] void failMismatch() const;

    const QString m_folder;
    // The folders made for the output and its files; those still empty go
    // with the object, after the staging folder.
    MadeFolders m_madeFolders;
    QString m_stagingPath;
    int m_staging = -1;
    FileReplacement::Rename m_rename = nullptr;
    OutputFolderLock::Waiting m_waiting;
    QStringList m_leftCommits;
};
