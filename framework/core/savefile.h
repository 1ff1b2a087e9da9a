#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// The one way the program replaces a file. The bytes go to a temporary file
// beside the target (the target's folder, so the rename stays on one file
// system), named after the target's first 32 characters with a random part
// and a mark of its own, and short enough for a target whose name is at the
// length limit; commit() renames it over the target only when every
// write, the flush and the sync to disk succeeded; otherwise, and without a
// commit, the target stays as it was, byte for byte. A replaced file keeps
// its whole mode and, where the system lets the saver, its owner and group.
// A link is followed to the file it names, which is replaced.
//
// The temporary file is named relative to its folder held open, so that a
// failed save removes it even when the folder was renamed or moved
// meanwhile.
//
// Opening removes the leftovers of saves that died in the target's folder
// (see removeLeftovers()).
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
    // The temporary file's descriptor while open, for a writer of its own
    // (another process); -1 otherwise.
    int handle() const { return isOpen() ? m_file.handle() : -1; }
    // Everything a commit does but the rename: the bytes are then on disk
    // under the temporary name, the file holds no handle, and commit() only
    // renames. False on a failure, which removes the temporary file.
    bool prepareCommit();
    bool commit();

    // True for the names of this class's temporary files, and only those.
    static bool isTemporaryName(const QString &fileName);
    // A fresh name of that form for something written in place of the
    // target, a file or a folder of files; never the same twice in a row.
    static QString temporaryName(const QString &targetName);
    // Removes the temporary files that saves of this user left in the
    // folder when they died, and the folders of that name, with what they
    // hold; never another's, nor one a save may still be writing, nor
    // anything through a link. A folder that a publish holds locked, or
    // that holds a commit record, stays, however old.
    static void removeLeftovers(const QString &folder);
    // The name of a split's commit record inside its staging folder: the
    // renames of a commit still to finish, which no sweep removes.
    static const char *commitRecordName() { return "destinations"; }
    // Removes a folder of temporary files with the files and links it
    // holds; a link in its place is not followed, and a folder inside it
    // keeps it.
    static void removeTemporaryFolder(const QString &path);
    // Gives the open file the owner, group and mode of the target, as far as
    // allowed; a target that is not there changes nothing.
    static void takeOverAttributes(int handle, const QString &targetPath);

protected:
    qint64 readData(char *data, qint64 maxLength) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    // Sweeps the folder of leftovers and holds it open; false with errno set
    // when it cannot be opened.
    bool openFolder(const QString &folder);
    // A staging folder of a publish that died, unless locked or holding a
    // commit record.
    static void removeStagingFolderLeft(const QByteArray &path);
    bool createTemporaryFile(bool targetExists);
    void removeTemporaryFile();
    void recordFailure();
    void recordFailure(int code);

    QString m_path;
    QString m_targetPath;
    // The folder the temporary file was made in, held open, and the file's
    // name there.
    int m_folder = -1;
    QByteArray m_temporaryName;
    QFile m_file;
    bool m_failed = false;
    bool m_prepared = false;
};
