/*
 * Writes a keyed record of a commit's destinations, and later completes the commits whose record
 * is still there. record() stores the names in staging order, so the position of a name is the
 * index of its staged file. finishAll() visits the staging folders, skips those without a record
 * or with a lock held elsewhere, and lets finish() prove the record, check every name and only
 * then rename. What finish() answers decides whether the folder is removed, told of or left.
 */
#include "interruptedcommit.h"

#include "commitrecordkey.h"
#include "error.h"
#include "filereplacement.h"
#include "glogstream.h"
#include "piecename.h"
#include "savefile.h"
#include "splitmanifest.h"
#include "stagingfolderwalk.h"
#include "stagingrecordcode.h"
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

const char partialRecordName[] = "destinations.part";
// Of this form only; a record of another form is none of ours.
const QByteArray recordMark = QByteArrayLiteral("Veltrane commit record 2");
const QByteArray asidePrefix = QByteArrayLiteral("replaced-");
// A record of more is no record of ours.
const qint64 maximumRecordBytes = 64 * 1024 * 1024;

// Empty when the key or the folders cannot be had.
QByteArray proof(int stagingFolder, const QString &canonicalOutputFolder,
                 const QList<QByteArray> &names)
{
    QByteArray contents;
    QDataStream stream(&contents, QIODevice::WriteOnly);
    // The stream version is fixed here, in record() and in readProvenRecord(), because the code is
    // taken over the serialised bytes: another layout of the same names would give another code.
    stream.setVersion(QDataStream::Qt_5_15);
    stream << names;
    return StagingRecordCode::of(stagingFolder, canonicalOutputFolder, recordMark, contents);
}

// The record's names once its code is proven; false otherwise.
bool readProvenRecord(int stagingFolder, const QString &canonicalOutputFolder,
                      QList<QByteArray> *names)
{
    const std::optional<QByteArray> read = StagingRecordCode::recordBytes(
        stagingFolder, SaveFile::commitRecordName(), maximumRecordBytes);
    if (!read)
        return false;
    const QByteArray &bytes = *read;
    QByteArray mark;
    QByteArray code;
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_5_15);
    stream >> mark >> *names >> code;
    // Bytes after the code are refused too, since the code, taken over the names alone, would not
    // cover them.
    if (bytes.size() > maximumRecordBytes || stream.status() != QDataStream::Ok || !stream.atEnd()
        || mark != recordMark)
        return false;
    // The names are already in the caller's list at this point, but unproven; they count only when
    // this returns true.
    const QByteArray expected = proof(stagingFolder, canonicalOutputFolder, *names);
    return StagingRecordCode::proves(code, expected);
}

// The folder the name's file lies in, open, reached from the output folder
// through folders only, no link on the way; -1 otherwise.
int openParentFolder(int outputFolder, const QByteArray &name, QByteArray *leaf)
{
    const QList<QByteArray> parts = name.split('/');
    // Works on a duplicate, so that the loop can close each folder it leaves and the caller's
    // descriptor stays open. For "a/b/c.png" it opens a, then b below it, and the leaf is "c.png";
    // a name without a slash gives the duplicate of the output folder itself. The caller closes
    // what is returned.
    int folder = ::fcntl(outputFolder, F_DUPFD_CLOEXEC, 0);
    for (int i = 0; i + 1 < parts.size() && folder >= 0; ++i) {
        const int next = ::openat(folder, parts.at(i).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    *leaf = parts.constLast();
    return folder;
}

// The name is one a fresh publish writes: a clean name inside the output
// folder, reached without a link, no link or folder in the file's place,
// and its staged file, if still there, a regular file.
bool isPlaceOfAPublish(int outputFolder, int stagingFolder, const QString &shownFolder,
                       const QByteArray &name, int index)
{
    const QString decoded = QFile::decodeName(name);
    try {
        PieceName::check(shownFolder, decoded);
    } catch (const Error &) {
        return false;
    }
    // Refuses a second spelling of a path, such as "a//b" or "a/./b", which cleaning would change.
    if (QDir::cleanPath(decoded) != decoded)
        return false;
    QByteArray leaf;
    const int parent = openParentFolder(outputFolder, name, &leaf);
    if (parent < 0)
        return false;
    struct stat file {};
    const bool placeTaken = ::fstatat(parent, leaf.constData(), &file, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(parent);
    // An empty place is fine: there may never have been an old file, or the kill came after it was
    // moved aside.
    if (placeTaken && !S_ISREG(file.st_mode))
        return false;
    struct stat staged {};
    // A staged file that is gone passes, because its rename may have been done before the kill.
    return ::fstatat(stagingFolder, SplitManifest::stagedName(index).constData(), &staged,
                     AT_SYMLINK_NOFOLLOW)
        != 0
        || S_ISREG(staged.st_mode);
}

} // namespace

bool InterruptedCommit::record(int stagingFolder, const QString &canonicalOutputFolder,
                               const QStringList &names)
{
    QList<QByteArray> encodedNames;
    for (const QString &name : names)
        encodedNames.append(QFile::encodeName(name));
    // Without the key the commit goes on; should it be killed, its record
    // is one the next publish cannot prove, and leaves for the user.
    const QByteArray code = proof(stagingFolder, canonicalOutputFolder, encodedNames);
    if (code.isEmpty())
        G_WARNING("InterruptedCommit") << "no key to prove the commit record with at"
                                       << CommitRecordKey::path() << qt_error_string(errno);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << recordMark << encodedNames << code;
    // Written under a partial name, synced and only then renamed, so that a kill leaves either no
    // record under the real name or a whole one. The sync of the folder afterwards makes the
    // rename itself last; the caller may start its renames only once this has returned true.
    const int file = ::openat(stagingFolder, partialRecordName,
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    int reason = writeFully(file, bytes.constData(), bytes.size());
    if (reason == 0 && ::fsync(file) != 0)
        reason = errno;
    ::close(file);
    if (reason != 0) {
        // Set again because close() may have changed errno, which the caller reads for the reason.
        errno = reason;
        return false;
    }
    return ::renameat(stagingFolder, partialRecordName, stagingFolder, SaveFile::commitRecordName())
        == 0
        && ::fsync(stagingFolder) == 0;
}

bool InterruptedCommit::lock(int stagingFolder)
{
    // Does not wait: a lock held through another open of the folder makes this fail at once.
    return ::flock(stagingFolder, LOCK_EX | LOCK_NB) == 0;
}

QByteArray InterruptedCommit::asideName(const QByteArray &stagedName)
{
    // The prefix keeps the old file apart from the staged file it makes way for, as both names are
    // used in the same folder.
    return asidePrefix + stagedName;
}

InterruptedCommit::Left InterruptedCommit::finishAll(const QString &outputFolder)
{
    Left left;
    StagingFolderWalk::visit(outputFolder, [&left](const StagingFolderWalk::Found &found) {
        struct stat record {};
        // The record is looked for first, so a folder without one is passed over without its lock
        // being tried. A lock that cannot be had means the folder is left without a line.
        if (::fstatat(found.stagingFolder, SaveFile::commitRecordName(), &record,
                      AT_SYMLINK_NOFOLLOW)
                != 0
            || !lock(found.stagingFolder))
            return;
        QString reason;
        switch (finish(found.stagingFolder, found.canonicalOutputFolder, found.outputFolder,
                       &reason)) {
        case Outcome::Finished:
            SaveFile::removeTemporaryFolder(found.path);
            break;
        case Outcome::Unconfirmed: {
            // Identified while the folder is still open. One told of before goes to told without a
            // line; a new one goes to toldNow and gets its line.
            const UnconfirmedStaging::Folder folder = UnconfirmedStaging::identify(
                found.stagingFolder, found.canonicalOutputFolder, found.name);
            if (UnconfirmedStaging::isTold(folder)) {
                left.told.append(folder);
                break;
            }
            left.toldNow.append(folder);
            left.lines.append(UnconfirmedStaging::message(found.path));
            G_WARNING("InterruptedCommit") << left.lines.constLast();
            break;
        }
        case Outcome::Refused:
            left.lines.append(
                tr("The staging folder %1 is left as it is: %2").arg(found.path, reason));
            G_WARNING("InterruptedCommit") << left.lines.constLast();
            break;
        }
    });
    return left;
}

// Every name is checked before the first rename, so that a record refused
// moves nothing.
InterruptedCommit::Outcome InterruptedCommit::finish(int stagingFolder,
                                                     const QString &canonicalOutputFolder,
                                                     int outputFolder, QString *reason)
{
    struct stat staging {};
    // Ownership is asked of the open descriptor, not of the path, so the answer holds for the very
    // folder the renames below work in.
    if (::fstat(stagingFolder, &staging) != 0 || staging.st_uid != ::geteuid()) {
        *reason = tr("it is not the user's own");
        return Outcome::Refused;
    }
    QList<QByteArray> names;
    if (!readProvenRecord(stagingFolder, canonicalOutputFolder, &names))
        return Outcome::Unconfirmed;
    for (int i = 0; i < names.size(); ++i) {
        if (!isPlaceOfAPublish(outputFolder, stagingFolder, canonicalOutputFolder, names.at(i),
                               i)) {
            *reason = tr("its record names \"%1\", which lies outside the output folder, "
                         "passes a link or is no file a publish writes")
                          .arg(PieceName::printable(QFile::decodeName(names.at(i))));
            return Outcome::Refused;
        }
    }
    // rollBack() is not called here: if a rename fails, the files already put in place stay there,
    // and since the record stays too, a later run can go on from that point.
    FileReplacement replacement(stagingFolder);
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray staged = SplitManifest::stagedName(i);
        struct stat status {};
        // Nothing staged under this index means its file was already moved. With five names and a
        // kill after the second, indexes 0 and 1 are skipped and 2, 3 and 4 are moved.
        if (::fstatat(stagingFolder, staged.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        QByteArray leaf;
        const int parent = openParentFolder(outputFolder, names.at(i), &leaf);
        const bool replaced
            = parent >= 0 && replacement.replace(staged, asideName(staged), parent, leaf);
        // Read before close() can change errno; it holds the reason of either the failed open or
        // the failed rename.
        const QString failure = qt_error_string(errno);
        if (parent >= 0)
            ::close(parent);
        if (!replaced) {
            *reason = tr("its files could not all be put in place: %1").arg(failure);
            return Outcome::Refused;
        }
    }
    return Outcome::Finished;
}
