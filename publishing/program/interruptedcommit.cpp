#include "interruptedcommit.h"

#include "filereplacement.h"
#include "glogstream.h"
#include "savefile.h"
#include "splitmanifest.h"
#include "writefully.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Neither a number nor an aside name, as staged files are.
const char recordName[] = "destinations";
const char partialRecordName[] = "destinations.part";
const QByteArray asidePrefix = QByteArrayLiteral("replaced-");
// A record of more is no record of ours.
const qint64 maximumRecordBytes = 64 * 1024 * 1024;

QByteArray encodedRecord(const QStringList &destinations)
{
    QList<QByteArray> paths;
    for (const QString &destination : destinations)
        paths.append(QFile::encodeName(destination));
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << paths;
    return bytes;
}

// Empty when the folder holds no whole record.
QList<QByteArray> readRecord(int stagingFolder)
{
    const int descriptor = ::openat(stagingFolder, recordName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    const QByteArray bytes = file.read(maximumRecordBytes + 1);
    QList<QByteArray> paths;
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_5_15);
    stream >> paths;
    if (bytes.size() > maximumRecordBytes || stream.status() != QDataStream::Ok || !stream.atEnd())
        return {};
    return paths;
}

} // namespace

bool InterruptedCommit::record(int stagingFolder, const QStringList &destinations)
{
    const QByteArray bytes = encodedRecord(destinations);
    const int file = ::openat(stagingFolder, partialRecordName,
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    int reason = writeFully(file, bytes.constData(), bytes.size());
    if (reason == 0 && ::fsync(file) != 0)
        reason = errno;
    ::close(file);
    if (reason != 0) {
        errno = reason;
        return false;
    }
    return ::renameat(stagingFolder, partialRecordName, stagingFolder, recordName) == 0
        && ::fsync(stagingFolder) == 0;
}

bool InterruptedCommit::lock(int stagingFolder)
{
    return ::flock(stagingFolder, LOCK_EX | LOCK_NB) == 0;
}

QByteArray InterruptedCommit::asideName(const QByteArray &stagedName)
{
    return asidePrefix + stagedName;
}

void InterruptedCommit::finishAll(const QString &outputFolder)
{
    const QDir dir(outputFolder);
    const QStringList candidates
        = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : candidates) {
        if (!SaveFile::isTemporaryName(name))
            continue;
        const QString path = dir.filePath(name);
        const int staging = ::open(QFile::encodeName(path).constData(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (staging < 0)
            continue;
        struct stat status {};
        const QList<QByteArray> destinations
            = ::fstat(staging, &status) == 0 && status.st_uid == ::geteuid() && lock(staging)
            ? readRecord(staging)
            : QList<QByteArray>();
        if (!destinations.isEmpty()) {
            if (finish(staging, destinations))
                SaveFile::removeTemporaryFolder(path);
            else
                G_WARNING("InterruptedCommit") << "a stopped publish's files stay in" << path;
        }
        ::close(staging);
    }
}

bool InterruptedCommit::finish(int stagingFolder, const QList<QByteArray> &destinations)
{
    FileReplacement replacement(stagingFolder);
    bool finished = true;
    for (int i = 0; i < destinations.size(); ++i) {
        const QByteArray staged = SplitManifest::stagedName(i);
        struct stat status {};
        if (::fstatat(stagingFolder, staged.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!replacement.replace(staged, asideName(staged), destinations.at(i)))
            finished = false;
    }
    return finished;
}
