/*
 * Computes the keyed code of a staging record, compares two such codes and reads a record's bytes.
 * The functions share no state; the open staging folder ties them together, since the identity in
 * the code is taken from it and the record is opened relative to it. An empty code stands for
 * failure, which the comparison turns into a refusal.
 */
#include "stagingrecordcode.h"

#include "commitrecordkey.h"

#include <QDataStream>
#include <QFile>
#include <QMessageAuthenticationCode>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders the record belongs to: the output folder as its path and as
// the file system knows it, and the staging folder in it. A copy of either,
// or the same folders elsewhere, differ.
QByteArray folderIdentity(int stagingFolder, const QString &canonicalOutputFolder)
{
    struct stat staging {};
    struct stat output {};
    // Looking up ".." from the open staging folder gives the folder that really holds it now,
    // whatever the path says.
    if (::fstat(stagingFolder, &staging) != 0
        || ::fstatat(stagingFolder, "..", &output, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    QByteArray identity;
    QDataStream stream(&identity, QIODevice::WriteOnly);
    stream << QFile::encodeName(canonicalOutputFolder) << quint64(output.st_dev)
           << quint64(output.st_ino) << quint64(staging.st_dev) << quint64(staging.st_ino);
    return identity;
}

} // namespace

QByteArray StagingRecordCode::of(int stagingFolder, const QString &canonicalOutputFolder,
                                 const QByteArray &mark, const QByteArray &contents)
{
    const QByteArray key = CommitRecordKey::load();
    const QByteArray identity = folderIdentity(stagingFolder, canonicalOutputFolder);
    if (key.isEmpty() || identity.isEmpty())
        return {};
    QByteArray signedBytes;
    QDataStream stream(&signedBytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    // Both arrays are streamed with their lengths in front, so bytes cannot shift from one to the
    // other unnoticed. The contents come last and need no length. Nothing may be streamed after
    // that append, because the stream's position still stands before the contents.
    stream << mark << identity;
    signedBytes.append(contents);
    return QMessageAuthenticationCode::hash(signedBytes, key, QCryptographicHash::Sha256);
}

bool StagingRecordCode::proves(const QByteArray &code, const QByteArray &expected)
{
    if (expected.isEmpty() || code.size() != expected.size())
        return false;
    // Gathering the differing bits of all bytes keeps the time taken from telling how many leading
    // bytes match.
    unsigned char difference = 0;
    for (int i = 0; i < code.size(); ++i)
        difference |= uchar(code.at(i) ^ expected.at(i));
    return difference == 0;
}

std::optional<QByteArray> StagingRecordCode::recordBytes(int stagingFolder, const char *name,
                                                        qint64 maximumBytes)
{
    const int descriptor = ::openat(stagingFolder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    QFile file;
    // Once open succeeds, the QFile closes the descriptor; until then it must be closed here.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return file.read(maximumBytes + 1);
}
