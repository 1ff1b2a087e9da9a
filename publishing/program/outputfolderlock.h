#pragma once

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <functional>

class RenderDeadline;

// Makes the commits of split outputs into one folder take turns: a lock
// (flock) on the output folder itself, held from the first check of the
// destinations to the last rename, so that a second publish never renames
// its files among those of one stopped (Ctrl+Z) in its renames. The system
// drops the lock with its process, and a stopped process keeps it; no file
// is left in or beside the output.
// Easy to get wrong: the lock belongs to the open folder, not the process,
// so two of these in one program exclude each other too; and a folder
// replaced meanwhile is another folder, so its path is checked again once
// the lock is had.
class OutputFolderLock
{
    Q_DECLARE_TR_FUNCTIONS(OutputFolderLock)

public:
    // Told the reason the commit waits when it starts to, and an empty text
    // once the folder is had after all; on the thread that waits.
    using Waiting = std::function<void(const QString &reason)>;

    // Waits until the folder is had. Throws Error: "Publish cancelled" once
    // stop is set, the waiting's reason once the deadline has passed, and
    // "Failed to write <folder>: <the system's reason>" when the folder
    // cannot be opened or locked. Either of deadline, stop and waiting may
    // be null.
    OutputFolderLock(const QString &folder, const RenderDeadline *deadline,
                     const std::atomic_bool *stop, const Waiting &waiting);
    ~OutputFolderLock();
    OutputFolderLock(const OutputFolderLock &) = delete;
    OutputFolderLock &operator=(const OutputFolderLock &) = delete;

    // Lets the folder go before the object does.
    void release();

    // What a commit waiting for another says: "waiting for another publish
    // of this folder".
    static QString waitingReason();

private:
    // Locks the folder as its path names it now; false while another holds
    // it. Throws when it cannot be opened or locked.
    bool tryLock(const QString &folder);

    int m_folder = -1;
};
