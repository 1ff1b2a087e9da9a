#pragma once

#include "outputfolderlock.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class MadeFolders;
class RenderDeadline;
class SaveFile;
class StagedOutput;

// Where a publish's output waits until it is committed, and the one owner
// of its commit: a single file's temporary file beside the target, or a
// split's staging folder inside the output folder. The render worker writes
// into descriptor(); commit() puts what it wrote in place of the old output.
// Whatever is not committed goes with the object, the temporary file or
// the staging folder first, then the folders made for the output that are
// still empty; the old output stays whole.
class PublishOutput
{
public:
    // Makes the target's folder where missing and opens the temporary file.
    // Throws "Failed to write <target>: <reason>".
    static std::unique_ptr<PublishOutput> singleFile(const QString &target);
    // Makes the output folder where missing, and the staging folder in it.
    // The commit takes at most that many files, within the deadline's time.
    static std::unique_ptr<PublishOutput> split(const QString &folder, int fileBudget,
                                                const RenderDeadline *deadline);
    ~PublishOutput();
    PublishOutput(const PublishOutput &) = delete;
    PublishOutput &operator=(const PublishOutput &) = delete;

    // The open file or staging folder the worker writes into.
    int descriptor() const;
    bool isFolder() const { return m_isFolder; }
    // Told on the commit's thread while a split's commit waits for another
    // publish of its folder.
    void setWaiting(OutputFolderLock::Waiting waiting);
    // Once committed: what a split found of stopped publishes and left as
    // it was, a line for each.
    QStringList leftCommits() const { return m_leftCommits; }
    // A split's staging folder records the worker's group, which the next
    // publish into the folder ends should this program be killed outright.
    void recordWorker(qint64 group);
    // Takes the worker's answer (a split's list of its files), on a thread
    // of its own; throws Error when the output cannot replace the old one,
    // which then stays whole (a split's staging folder goes here then),
    // and "Publish cancelled" once stop is set before the first rename.
    // Returns how many pieces reached each file of a split.
    QMap<QString, int> commit(const QByteArray &answer, const std::atomic_bool &stop);

private:
    explicit PublishOutput(QString target);

    const QString m_target;
    int m_fileBudget = 0;
    const RenderDeadline *m_deadline = nullptr;
    // Made first and gone last.
    std::unique_ptr<MadeFolders> m_madeFolders;
    std::unique_ptr<SaveFile> m_file;
    std::unique_ptr<StagedOutput> m_staged;
    bool m_isFolder = false;
    QStringList m_leftCommits;
};
