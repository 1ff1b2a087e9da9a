#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <cstdint>

// Fences the calling thread, and the threads and programs it starts after,
// in with the kernel's Landlock: of the file system it may read and run
// only what lies below the folders allowed for reading, and write, make
// and remove only ordinary files and folders below the folders allowed for
// writing; it may bind and connect no TCP port, reach no abstract local
// socket and signal no process outside the fence. Files open before the
// fence stay as they were opened. Each right is restricted as far as the
// kernel's ABI offers it (1 to 6, and later ones as 6); a kernel without
// Landlock leaves the thread as it was, with the program's own guards.
class WorkerFence
{
    Q_DECLARE_TR_FUNCTIONS(WorkerFence)

public:
    // The Landlock ABI of the running kernel; 0 where it offers none.
    static int kernelAbi();
    // Which guard holds for a worker on this kernel, in the user's words.
    static QString guardText();

    // A folder or file that may be read and run, with what lies below it;
    // one that does not exist is left out.
    void allowReading(const QString &path);
    // An open folder below which files and folders may be made, written
    // and removed.
    void allowWriting(int folder);
    // Nothing where the kernel offers no Landlock. Throws Error with the
    // system's reason where it offers it but refuses the fence.
    void raise() const;

private:
    QVector<QString> m_readable;
    QVector<int> m_writable;
};
