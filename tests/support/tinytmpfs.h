#pragma once

#include <QString>
#include <QTemporaryDir>

// A tmpfs of a few pages on a temporary folder for the life of the object,
// to let a save run out of space. Mounting needs a privilege that a test run
// may lack; isMounted() tells, and the test then skips.
class TinyTmpfs
{
public:
    explicit TinyTmpfs(int pages = 16);
    ~TinyTmpfs();
    TinyTmpfs(const TinyTmpfs &) = delete;
    TinyTmpfs &operator=(const TinyTmpfs &) = delete;

    bool isMounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // Fills the file system with a file of its own until only the given
    // number of pages is free; false when that fails.
    bool fill(int freePages);
    // Mounts the file system again, read-only; false when that fails.
    bool makeReadOnly();

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};
