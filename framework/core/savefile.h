#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

// The one way the program replaces a file. The bytes go to a temporary file
// with a short name beside the target (the target's folder, so the rename
// stays on one file system, and a target whose name is at the length limit
// still gets one), which commit() renames over the target only when every
// write, the flush and the sync to disk succeeded; otherwise, and without a
// commit, the target stays as it was, byte for byte. A replaced file keeps
// its whole mode and, where the system lets the saver, its owner and group.
// A link is followed to the file it names, which is replaced.
//
// errorString() is the system's reason for the first failure: QFile leaves
// it empty when a write stops part way, as on a disk that fills up, so errno
// is asked then. After a failure every further write fails too.
class SaveFile : public QIODevice
{
public:
    explicit SaveFile(const QString &path);
    ~SaveFile() override;

    // Only write-only modes are accepted.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    bool commit();

protected:
    qint64 readData(char *data, qint64 maxLength) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool createTemporaryFile(bool targetExists);
    // Gives the temporary file the target's owner, group and mode, as far
    // as allowed; a new target keeps what the umask gave.
    void takeOverTargetAttributes();
    void removeTemporaryFile();
    void recordFailure();
    void recordFailure(int code);

    QString m_path;
    QString m_targetPath;
    QString m_temporaryPath;
    QFile m_file;
    bool m_failed = false;
};
