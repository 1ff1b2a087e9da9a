/*
 * Keeps a file in the state folder that lists the staging folders the user was told of, and
 * removes such folders when settle is called. Nothing is held in memory between calls: isTold and
 * settle read the file anew, and one that cannot be opened or has another mark counts as an empty
 * list. The file is a mark followed by four fields per folder, so readList and writeList must
 * agree on the stream version, the mark and the order of the fields.
 */
#include "unconfirmedstaging.h"

#include "commitrecordkey.h"
#include "outsidetext.h"
#include "savefile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char listName[] = "unconfirmed-staging-folders";
// Changing this text makes lists written before read as empty.
const QByteArray listMark = QByteArrayLiteral("Veltrane unconfirmed staging folders 1");
// Folders told of and not yet gone; the oldest are forgotten past it, and
// told of again.
const int maximumFolders = 1000;
// Shared among maximumFolders entries, this leaves about 4194 bytes for each.
const qint64 maximumListBytes = 4 * 1024 * 1024;

QString listPath()
{
    return CommitRecordKey::stateFolder() + QLatin1Char('/') + QLatin1String(listName);
}

QByteArray pathOf(const UnconfirmedStaging::Folder &folder)
{
    return folder.outputFolder + '/' + folder.name;
}

// The list as written, if it is the user's own file; empty otherwise.
QList<UnconfirmedStaging::Folder> readList()
{
    const int descriptor
        = ::open(QFile::encodeName(listPath()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    struct stat status {};
    QFile file;
    // The checks look at the open descriptor, so they concern the very file that is read. Opening
    // the QFile comes last: when any part fails, the QFile has not taken the descriptor over and
    // it must be closed here.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::geteuid()
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    QDataStream stream(file.read(maximumListBytes));
    stream.setVersion(QDataStream::Qt_5_15);
    QByteArray mark;
    stream >> mark;
    QList<UnconfirmedStaging::Folder> folders;
    // An entry cut short sets the stream's status, so it is not appended and the loop ends, while
    // the entries before it stand.
    while (mark == listMark && stream.status() == QDataStream::Ok && !stream.atEnd()) {
        UnconfirmedStaging::Folder folder;
        stream >> folder.outputFolder >> folder.name >> folder.device >> folder.inode;
        if (stream.status() == QDataStream::Ok)
            folders.append(folder);
    }
    return folders;
}

void writeList(const QList<UnconfirmedStaging::Folder> &folders)
{
    // mkpath also succeeds for a folder that exists, so the owner-only mode is set again at each
    // write.
    const QString folder = CommitRecordKey::stateFolder();
    if (!QDir().mkpath(folder))
        return;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << listMark;
    for (const UnconfirmedStaging::Folder &entry : folders)
        stream << entry.outputFolder << entry.name << entry.device << entry.inode;
    SaveFile file(listPath());
    // A short write is not committed.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

// The folder is still there as it was told of.
bool isThere(const UnconfirmedStaging::Folder &folder)
{
    // lstat does not follow a link under the folder's name, so such a link fails the S_ISDIR test
    // even if it leads to the same folder.
    struct stat status {};
    return ::lstat(pathOf(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && quint64(status.st_dev) == folder.device && quint64(status.st_ino) == folder.inode;
}

// Held locked while it goes, so that no publish takes it meanwhile.
void removeTold(const UnconfirmedStaging::Folder &folder)
{
    // The name is joined into a path to be removed, so it must be a single component: "a/b" would
    // reach into another folder.
    if (!SaveFile::isTemporaryName(QFile::decodeName(folder.name)) || folder.name.contains('/'))
        return;
    const QByteArray path = pathOf(folder);
    const int descriptor
        = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status {};
    // The lock is tried last, so none is taken on a folder that fails the other tests, and LOCK_NB
    // skips a folder in use instead of waiting. Closing the descriptor gives the lock up, which is
    // why that follows the removal.
    if (::fstat(descriptor, &status) == 0 && quint64(status.st_dev) == folder.device
        && quint64(status.st_ino) == folder.inode && status.st_uid == ::geteuid()
        && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        SaveFile::removeTemporaryFolder(QFile::decodeName(path));
    ::close(descriptor);
}

} // namespace

bool UnconfirmedStaging::Folder::operator==(const Folder &other) const
{
    return outputFolder == other.outputFolder && name == other.name && device == other.device
        && inode == other.inode;
}

UnconfirmedStaging::Folder UnconfirmedStaging::identify(int stagingFolder,
                                                        const QString &canonicalOutputFolder,
                                                        const QString &name)
{
    Folder folder;
    folder.outputFolder = QFile::encodeName(canonicalOutputFolder);
    folder.name = QFile::encodeName(name);
    struct stat status {};
    // If fstat fails, device and inode stay 0.
    if (::fstat(stagingFolder, &status) == 0) {
        folder.device = quint64(status.st_dev);
        folder.inode = quint64(status.st_ino);
    }
    return folder;
}

bool UnconfirmedStaging::isTold(const Folder &folder)
{
    return readList().contains(folder);
}

QString UnconfirmedStaging::message(const QString &path)
{
    return tr("a staging folder left by a publish this program cannot confirm (moved, copied, or "
              "its key changed): publish this project again to replace the output, then remove "
              "%1")
        .arg(OutsideText::shown(path, OutsideText::path));
}

void UnconfirmedStaging::settle(const QList<Folder> &told, const QList<Folder> &toldNow)
{
    // With nothing told, neither the list nor the state folder is touched.
    if (told.isEmpty() && toldNow.isEmpty())
        return;
    // Removal comes before the list is rebuilt, so a folder that went now fails isThere and drops
    // out, while one that was skipped because it was locked stays listed.
    for (const Folder &folder : told)
        removeTold(folder);
    QList<Folder> kept;
    // Earlier entries come first and a duplicate keeps its earlier place, so the list runs from
    // oldest to newest.
    for (const Folder &folder : readList() + toldNow) {
        if (!kept.contains(folder) && isThere(folder))
            kept.append(folder);
    }
    // Entries are dropped from the front: of 1003, mid(3) keeps the newest 1000, while for 10 the
    // qMax gives 0 and all stay.
    writeList(kept.mid(qMax(0, kept.size() - maximumFolders)));
}
